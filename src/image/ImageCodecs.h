// The codecs behind CDibImage. Each lives in its own file, and every error of
// its library (libjpeg's error_exit, libpng's longjmp) ends inside that file
// as a false result with a text in the image's last error.
#pragma once

class CDibImage;
class CImageStream;

bool BmpDecode(CDibImage& image, CImageStream& stream);
bool BmpEncode(const CDibImage& image, CImageStream& stream, char* error, int errorSize);
bool JpegDecode(CDibImage& image, CImageStream& stream);
bool JpegEncode(const CDibImage& image, CImageStream& stream, char* error, int errorSize);
bool PngDecode(CDibImage& image, CImageStream& stream);
bool PngEncode(const CDibImage& image, CImageStream& stream, char* error, int errorSize);
