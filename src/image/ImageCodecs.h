// The codecs behind CDibImage. They see only the pixel buffer they fill or
// read (CDibPixels). Each lives in its own file, and every error of its
// library (libjpeg's error_exit, libpng's longjmp) ends inside that file as
// a false result with a text in the image's last error.
#pragma once

class CDibPixels;
class CImageStream;

bool BmpDecode(CDibPixels& image, CImageStream& stream);
bool BmpEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize);
bool JpegDecode(CDibPixels& image, CImageStream& stream);
bool JpegEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize);
bool PngDecode(CDibPixels& image, CImageStream& stream);
bool PngEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize);
