// The preference file reader on any file content: it reads the two names
// exactly as the format lays them out (or reports no file, names untouched),
// and what it read, saved again, is the format's bytes and reads back the
// same. The file lives in a folder of this run's own.
#include "model/prefHandler.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* kFile = "ZULconfig";

QString path() { return prefHandler::prefFolder() + "/" + kFile; }

QByteArray format(const std::string& in, const std::string& out) {
    QByteArray b("\x00\x00\x00\x01", 4);
    b.append(static_cast<char>(in.size()));
    b.append(in.data(), static_cast<qsizetype>(in.size()));
    b.append(static_cast<char>(out.size()));
    b.append(out.data(), static_cast<qsizetype>(out.size()));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char folder[] = "/tmp/zul-fuzz-pref-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_CONFIG_HOME", folder, 1);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // The format: 4 bytes, then a length byte and that many bytes, twice.
    bool expected = false;
    std::string wantIn, wantOut;
    if (size >= 5) {
        const size_t inLength = data[4];
        if (size >= 6 + inLength) {
            const size_t outLength = data[5 + inLength];
            if (size >= 6 + inLength + outLength) {
                expected = true;
                wantIn = bytes.substr(5, inLength);
                wantOut = bytes.substr(6 + inLength, outLength);
            }
        }
    }
    std::string in = "untouched in", out = "untouched out";
    const bool read = prefHandler::getPrefBin(kFile, in, out);
    if (read != expected) std::abort();
    if (!read) {
        if (in != "untouched in" || out != "untouched out") std::abort();
        return 0;
    }
    if (in != wantIn || out != wantOut) std::abort();

    // Saved again: exactly the format's bytes, read back the same.
    if (!prefHandler::savePrefBin(kFile, in, out)) std::abort();
    QFile saved(path());
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != format(in, out)) std::abort();
    std::string in2, out2;
    if (!prefHandler::getPrefBin(kFile, in2, out2) || in2 != in || out2 != out) std::abort();
    return 0;
}
