#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>
#include <QJsonArray>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    // The readers log every refusal: printing them would be most of the time spent. A fatal message
    // still aborts (Qt aborts after the handler), and libFuzzer reports it.
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Timers, posted events and the network objects the client creates need an application.
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(dropMessage);
    return 0;
}

namespace KorvaFuzz {

std::optional<QJsonDocument> json(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QList<QJsonObject> objects(const QJsonDocument &document)
{
    if (document.isObject())
        return {document.object()};
    QList<QJsonObject> records;
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            records.append(element.toObject());
    }
    return records;
}

QList<QString> lines(const uint8_t *data, size_t size)
{
    QList<QString> frames;
    const QList<QByteArray> parts = bytes(data, size).split('\n');
    for (const QByteArray &part : parts) {
        if (!part.isEmpty())
            frames.append(QString::fromUtf8(part));
    }
    return frames;
}

void fail(const char *property)
{
    std::fprintf(stderr, "==korva-fuzz== property broken: %s\n", property);
    std::abort();
}

} // namespace KorvaFuzz
