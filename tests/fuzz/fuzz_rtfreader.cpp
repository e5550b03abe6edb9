#include "rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

// A text document takes fonts, and fonts take a GUI application (on no display).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    RtfReader::looksLikeRtf(rtf);
    // Any input gives a document, and a document that can be laid out.
    const auto document = RtfReader::read(rtf);
    if (!document)
        __builtin_trap();
    document->setTextWidth(400);
    document->size();
    return 0;
}
