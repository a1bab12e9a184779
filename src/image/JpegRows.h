// JPEG straight to and from rows of pixels the caller owns, for pictures too
// large to copy around: the decoder writes each row where the caller's rows
// want it (turned as asked, in the same pass), and the encoder reads the
// rows in place and hands its output on in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Turns made while decoding (the view's flip flags).
constexpr int JPEG_TURN_MIRROR = 1;       // left-right
constexpr int JPEG_TURN_UPSIDE_DOWN = 2;  // top-bottom

// Rows of 24-bit pixels (blue, green, red), stored bottom row first with
// `stride` bytes from one row to the next, as a DIB keeps them.
struct BgrRows {
    uint8_t* bottom = nullptr;
    size_t stride = 0;
};

// Called once with the picture's size; returns where its rows go, or rows
// with a null `bottom` to refuse the picture.
using BgrRowsProvider = std::function<BgrRows(int width, int height)>;

// Decodes a colour or grey JPEG into 24-bit rows, turned. False, with a text
// in `error`, when the data is not a whole JPEG, is CMYK, is larger than a
// picture may be, or the provider refused it; rows already written are then
// incomplete.
bool DecodeJpegBgr(const uint8_t* data, size_t size, int turn, const BgrRowsProvider& provider, char* error,
                   int errorSize);

// Receives the encoded bytes in order; false stops the encoding.
using JpegSink = std::function<bool(const uint8_t* data, size_t size)>;

// Encodes rows (3 bytes a pixel, blue, green, red; or 1 byte, grey) with the
// library's defaults (integer DCT, 4:2:0 for colour, no optimised tables),
// the quality and the resolution in dots per inch given.
bool EncodeJpegRows(const uint8_t* bottom, size_t stride, int width, int height, int components, int quality,
                    int xDpi, int yDpi, const JpegSink& sink, char* error, int errorSize);
