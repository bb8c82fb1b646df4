/*
 * Writes the print's datasets as one JSON text, table by table, row by row and field by field. The
 * outer layout is put together by hand so that fields keep their definition order, which a
 * QJsonObject would lose by sorting its keys; only the single values go through Qt.
 */
#include "fiscal/printing/danfe/datasetsjson.h"

#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/db/memdataset.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace nvx::danfe {

namespace {

// One JSON value as Qt writes it (escapes, shortest exact numbers), whatever
// the workstation's language.
QByteArray Valor(const QVariant& v, db::FieldType tipo)
{
    // Empty values are caught before the type is looked at, since a conversion would turn them
    // into 0 or an empty text.
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("null");
    QJsonValue j;
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: j = v.toLongLong(); break;
    case db::FieldType::Float:
    case db::FieldType::Currency: j = v.toDouble(); break;
    case db::FieldType::DateTime: j = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); break;
    case db::FieldType::Blob: j = QString::fromLatin1(v.toByteArray().toBase64()); break;
    default: j = v.toString(); break;
    }
    // QJsonDocument takes only an array or an object at the top, so the value is wrapped and the
    // brackets are cut off again: [1.5] gives 1.5.
    const QByteArray a = QJsonDocument(QJsonArray{j}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

} // namespace

QByteArray DataSetsJSON(const TNvNFeFRClass& fr)
{
    QByteArray r = "{";
    const QStringList& nomes = TNvNFeFRClass::Nomes();
    for (int t = 0; t < nomes.size(); ++t) {
        db::MemDataSet& ds = *fr.DataSet(nomes.at(t));
        r += (t ? ",\n  \"" : "\n  \"") + nomes.at(t).toUtf8() + "\": [";
        for (int linha = 0; linha < ds.rowCount(); ++linha) {
            r += linha ? ",\n    {" : "\n    {";
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const db::Field& f = ds.field(c);
                // Field names go in unescaped, so they must hold no quote or backslash.
                r += (c ? ",\n      \"" : "\n      \"") + f.name().toUtf8() + "\": " + Valor(ds.valueAt(linha, c), f.type());
            }
            r += "\n    }";
        }
        r += ds.rowCount() ? "\n  ]" : "]";
    }
    r += "\n}\n";
    return r;
}

} // namespace nvx::danfe
