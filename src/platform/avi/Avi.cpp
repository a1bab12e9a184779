/*
 * Thin entry points with the AVI library's names: each checks its handles and arguments and hands
 * the work to AviFile, stream calls going through the stream's owning file. Writer options live in
 * one global guarded by a mutex; every open copies them, so a later SetWriterOptions never changes
 * a file already open.
 */
#include "platform/avi/Avi.h"

#include <mutex>

namespace plat::avi {
namespace {

std::mutex g_optionsLock;
WriterOptions g_options;

}  // namespace

void AVIFileInit() {}
void AVIFileExit() {}

HRESULT AVIFileOpenA(PAVIFILE* file, const char* fileName, UINT mode, const void* handler) {
    // The out pointer is checked first so that every later failure can leave *file null.
    if (!file) return AVIERR_BADPARAM;
    *file = nullptr;
    if (!fileName || handler) return AVIERR_BADPARAM;
    // Both bits are required; extra bits in mode are accepted.
    if ((mode & (OF_WRITE | OF_CREATE)) != (OF_WRITE | OF_CREATE)) return AVIERR_BADFLAGS;
    WriterOptions options;
    {
        // Copied under the lock so a concurrent SetWriterOptions cannot tear the options.
        std::lock_guard lock(g_optionsLock);
        options = g_options;
    }
    return AviFile::Open(fileName, options, file);
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOA* info) {
    if (!stream) return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file || !info) return AVIERR_BADPARAM;
    return file->CreateStream(*info, stream);
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG formatSize) {
    if (!stream) return AVIERR_BADPARAM;
    // Format and samples are kept by the file, reached through the stream's File().
    return stream->File().SetFormat(position, format, formatSize);
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bufferSize,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten) {
    if (!stream) return AVIERR_BADPARAM;
    return stream->File().Write(start, samples, buffer, bufferSize, flags, samplesWritten, bytesWritten);
}

// A null handle reports zero references and releases nothing.
ULONG AVIStreamRelease(PAVISTREAM stream) { return stream ? stream->Release() : 0; }

ULONG AVIFileRelease(PAVIFILE file) { return file ? file->Release() : 0; }

// Swapped under the same lock that Open copies under, returning the old options so a caller can
// restore them.
WriterOptions SetWriterOptions(const WriterOptions& options) {
    std::lock_guard lock(g_optionsLock);
    WriterOptions previous = g_options;
    g_options = options;
    return previous;
}

}  // namespace plat::avi
