#include "cabinet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

namespace {

template <typename T> struct GObjectDeleter {
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GErrorHolder {
    GError *error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    QString message() const
    {
        return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

// A cabinet loaded from disk; the input stream stays open until the cabinet is done with.
struct LoadedCabinet {
    GPtr<GCabCabinet> cabinet;
    GPtr<GInputStream> stream;
};

std::expected<LoadedCabinet, QString> load(const QString &cabinetPath)
{
    if (!QFileInfo(cabinetPath).isFile())
        return std::unexpected(QStringLiteral("%1 does not exist").arg(cabinetPath));
    GErrorHolder failure;
    GPtr<GFile> file(g_file_new_for_path(nativePath(cabinetPath).constData()));
    GFileInputStream *input = g_file_read(file.get(), nullptr, &failure.error);
    if (!input)
        return std::unexpected(failure.message());
    LoadedCabinet loaded{GPtr<GCabCabinet>(gcab_cabinet_new()),
                         GPtr<GInputStream>(reinterpret_cast<GInputStream *>(input))};
    if (!gcab_cabinet_load(loaded.cabinet.get(), loaded.stream.get(), nullptr, &failure.error))
        return std::unexpected(failure.message());
    return loaded;
}

// Calls visit with every file entry of the cabinet.
template <typename Visit> void forEachFile(GCabCabinet *cabinet, Visit visit)
{
    GPtrArray *folders = gcab_cabinet_get_folders(cabinet); // borrowed
    for (guint i = 0; i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder); // the list is ours, the files are not
        for (GSList *item = files; item; item = item->next)
            visit(static_cast<GCabFile *>(item->data));
        g_slist_free(files);
    }
}

QStringList entryNames(GCabCabinet *cabinet)
{
    QStringList names;
    forEachFile(cabinet,
                [&](GCabFile *file) { names.append(QString::fromUtf8(gcab_file_get_name(file))); });
    return names;
}

// The most a cabinet may unpack to: far above any order or master-data database, far below
// what would fill an agent's disk unasked.
constexpr qint64 unpackLimit = qint64(1) << 30;
// Left free after unpacking, for the databases' own work on the same disk.
constexpr qint64 spareBytes = qint64(16) << 20;

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (qint64(1) << 20) - 1) >> 20);
}

// The sizes the cabinet's header declares bound what extraction writes: they are checked
// against the limit and the free space before anything is written.
std::expected<void, QString> checkRoom(GCabCabinet *cabinet, const QString &targetFolder)
{
    qint64 declared = 0;
    forEachFile(cabinet, [&](GCabFile *file) { declared += gcab_file_get_size(file); });
    if (declared > unpackLimit)
        return std::unexpected(QStringLiteral("the cabinet unpacks to %1 MB, more than the %2 MB "
                                              "a database may have")
                                   .arg(megabytes(declared), megabytes(unpackLimit)));
    const QStorageInfo storage(targetFolder);
    if (storage.isValid() && storage.bytesAvailable() < declared + spareBytes)
        return std::unexpected(
            QStringLiteral("unpacking needs %1 MB free on %2, only %3 MB are free")
                .arg(megabytes(declared + spareBytes), storage.rootPath(),
                     QString::number(storage.bytesAvailable() >> 20)));
    return {};
}

// Names are stored with backslashes and would become folders on extraction: only a plain
// file name may pass.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(u':') && !name.contains(QChar(0));
}

// The caller's spelling of a name it expects (names match without case).
QString spellingOf(const QString &name, const QStringList &expected)
{
    for (const QString &wanted : expected)
        if (wanted.compare(name, Qt::CaseInsensitive) == 0)
            return wanted;
    return name;
}

} // namespace

namespace Cabinet {

std::expected<void, QString> pack(const QString &sourcePath, const QString &entryName,
                                  const QString &cabinetPath)
{
    if (!isPlainName(entryName))
        return std::unexpected(QStringLiteral("invalid entry name \"%1\"").arg(entryName));
    if (!QFileInfo(sourcePath).isFile())
        return std::unexpected(QStringLiteral("%1 does not exist").arg(sourcePath));

    GErrorHolder failure;
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    GPtr<GFile> source(g_file_new_for_path(nativePath(sourcePath).constData()));
    GPtr<GCabFile> entry(gcab_file_new_with_file(entryName.toUtf8().constData(), source.get()));
    if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, &failure.error) ||
        !gcab_cabinet_add_folder(cabinet.get(), folder.get(), &failure.error))
        return std::unexpected(failure.message());

    const QString work = cabinetPath + QStringLiteral(".part");
    GPtr<GFile> target(g_file_new_for_path(nativePath(work).constData()));
    GFileOutputStream *output =
        g_file_replace(target.get(), nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &failure.error);
    if (!output)
        return std::unexpected(failure.message());
    GPtr<GOutputStream> stream(reinterpret_cast<GOutputStream *>(output));
    const bool written = gcab_cabinet_write_simple(cabinet.get(), stream.get(), nullptr, nullptr,
                                                   nullptr, &failure.error) &&
                         g_output_stream_close(stream.get(), nullptr, &failure.error);
    if (!written) {
        QFile::remove(work);
        return std::unexpected(failure.message());
    }
    QFile::remove(cabinetPath);
    if (!QFile::rename(work, cabinetPath)) {
        QFile::remove(work);
        return std::unexpected(QStringLiteral("cannot write %1").arg(cabinetPath));
    }
    return {};
}

std::expected<QStringList, QString> entries(const QString &cabinetPath)
{
    auto loaded = load(cabinetPath);
    if (!loaded)
        return std::unexpected(loaded.error());
    return entryNames(loaded->cabinet.get());
}

std::expected<void, QString> unpack(const QString &cabinetPath, const QString &targetFolder,
                                    const QStringList &expectedEntries)
{
    auto loaded = load(cabinetPath);
    if (!loaded)
        return std::unexpected(loaded.error());

    // Every name is checked before anything is written.
    const QStringList names = entryNames(loaded->cabinet.get());
    for (const QString &name : names) {
        if (!isPlainName(name))
            return std::unexpected(
                QStringLiteral("entry \"%1\" is not a plain file name").arg(name));
        if (!expectedEntries.contains(name, Qt::CaseInsensitive))
            return std::unexpected(QStringLiteral("unexpected entry \"%1\"").arg(name));
    }
    for (const QString &wanted : expectedEntries)
        if (!names.contains(wanted, Qt::CaseInsensitive))
            return std::unexpected(QStringLiteral("entry \"%1\" is missing").arg(wanted));

    if (auto room = checkRoom(loaded->cabinet.get(), targetFolder); !room)
        return room;

    // A damaged cabinet fails part-way through extraction: extract beside the targets and
    // move into place only once every entry came out whole.
    QTemporaryDir work(QDir(targetFolder).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!work.isValid())
        return std::unexpected(QStringLiteral("cannot write in %1").arg(targetFolder));
    GErrorHolder failure;
    GPtr<GFile> into(g_file_new_for_path(nativePath(work.path()).constData()));
    if (!gcab_cabinet_extract_simple(loaded->cabinet.get(), into.get(), nullptr, nullptr, nullptr,
                                     &failure.error))
        return std::unexpected(failure.message());

    for (const QString &name : names) {
        const QString extracted = QDir(work.path()).filePath(name);
        // The file gets the name the caller asked for, whatever the case stored.
        const QString target = QDir(targetFolder).filePath(spellingOf(name, expectedEntries));
        if (!QFileInfo(extracted).isFile())
            return std::unexpected(QStringLiteral("entry \"%1\" was not extracted").arg(name));
        if (std::rename(QFile::encodeName(extracted).constData(),
                        QFile::encodeName(target).constData()) != 0)
            return std::unexpected(QStringLiteral("cannot write %1").arg(target));
    }
    return {};
}

} // namespace Cabinet
