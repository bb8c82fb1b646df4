/*
 * Adds a document information dictionary to a finished PDF by appending an incremental update: the
 * new object, a cross-reference table with one entry and a trailer that points back to the old
 * table. The root, the size and the old table's offset come from the last trailer. New offsets are
 * read from the output's length as it grows, so the order of the appends matters.
 */
#include "platform/report/pdfdocumentinfo.h"

#include <QDateTime>
#include <QRegularExpression>

namespace nvx::report {

namespace {

// A text string of the PDF: UTF-16BE with its byte-order mark, in hexadecimal, so
// any character goes in without escapes.
QByteArray pdfText(const QString& s)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : s) {
        // High byte first: "ç", U+00E7, gives 00E7. A character beyond 16 bits goes as its two
        // surrogates.
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return QByteArray('<' + bytes.toHex().toUpper() + '>');
}

} // namespace

QByteArray withDocumentInfo(const QByteArray& pdf, const Report::PdfInfo& info)
{
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    const QString tail = QString::fromLatin1(pdf.mid(startAt));
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!root.hasMatch() || !size.hasMatch() || !prev.hasMatch())
        return pdf;
    const auto id = QRegularExpression(QStringLiteral("/ID\\s*\\[[^\\]]*\\]")).match(trailer);

    // /Size is one above the highest object number, hence the first free one: with /Size 12 the
    // new object is 12 and the new size 13.
    const int object = size.captured(1).toInt();
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out.append('\n');
    const qsizetype objectAt = out.size();
    out.append(QByteArray::number(object) + " 0 obj\n<<\n");
    const std::pair<const char*, const QString*> entries[] = {
        {"Title", &info.title},       {"Author", &info.author},   {"Subject", &info.subject},
        {"Keywords", &info.keywords}, {"Creator", &info.creator}, {"Producer", &info.producer},
    };
    for (const auto& [key, value] : entries)
        if (!value->isEmpty())
            out.append('/' + QByteArray(key) + ' ' + pdfText(*value) + '\n');
    out.append("/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
               + "Z)\n>>\nendobj\n");
    // A table entry must have exactly 20 bytes, hence the ten-digit offset and the space before
    // the line break.
    const qsizetype xrefAt = out.size();
    out.append("xref\n" + QByteArray::number(object) + " 1\n"
               + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n");
    out.append("trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
               + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + prev.captured(1).toLatin1() + '\n');
    if (id.hasMatch())
        out.append(id.captured(0).toLatin1() + '\n');
    out.append(">>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n");
    return out;
}

} // namespace nvx::report
