#pragma once
#include "platform/base/currency.h"
#include "platform/db/fieldtype.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nvx::db {

class DataSet;

// One column of a dataset, read and written on the dataset's current row:
//   ds.fieldByName("NBOOK").asString();  ds["QTDE"] = 3;
// Calculated fields are filled by the dataset's onCalcFields handler; lookup fields
// show a column of another dataset found by key.
class Field {
public:
    enum class Kind { Data, Calculated, Lookup };

    struct Lookup {
        QStringList keyFields;    // fields of this dataset
        DataSet* dataSet = nullptr;
        QStringList lookupKeys;   // fields of the lookup dataset
        QString resultField;
    };

    Field(const Field&) = delete;
    // Assigning one field to another copies its value (A.Value := B.Value).
    Field& operator=(const Field& other) { setValue(other.value()); return *this; }
    Field& operator=(const QVariant& v) { setValue(v); return *this; }
    Field& operator=(const QString& v) { setValue(v); return *this; }
    Field& operator=(const char* v) { setValue(QString::fromUtf8(v)); return *this; }
    Field& operator=(int v) { setValue(v); return *this; }
    Field& operator=(qint64 v) { setValue(v); return *this; }
    Field& operator=(double v) { setValue(v); return *this; }
    Field& operator=(bool v) { setValue(v); return *this; }
    Field& operator=(const QDate& v) { setValue(v); return *this; }
    Field& operator=(const QDateTime& v) { setValue(v); return *this; }
    Field& operator=(Currency v) { setValue(v.toDouble()); return *this; }

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    Kind kind() const { return kind_; }
    int index() const { return index_; }
    DataSet& dataSet() const { return *ds_; }
    bool required() const { return required_; }
    void setRequired(bool r) { required_ = r; }
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& l) { label_ = l; }
    const Lookup& lookup() const { return lookup_; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;

    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

    // Conversions shared by fields, filters and grids; lenient about how each
    // engine hands values back (SQLite gives dates as text and booleans as 0/1).
    static QString toString(const QVariant& v, FieldType type);
    static qint64 toInt(const QVariant& v);
    static double toDouble(const QVariant& v);
    static bool toBool(const QVariant& v);
    static QDate toDate(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);
    // A missing or SQL NULL value, and a value held as a number.
    static bool isBlank(const QVariant& v) { return !v.isValid() || v.isNull(); }
    static bool isNumeric(const QVariant& v);
    // The value as a field of `type` keeps it (text cut to `size`, numbers parsed).
    static QVariant coerce(const QVariant& v, FieldType type, int size);
    // Whether coerce would answer `v` itself, unchanged: a caller moving many values
    // keeps those as they are.
    static bool keepsForm(const QVariant& v, FieldType type, int size);

private:
    friend class DataSet;
    Field(DataSet* ds, const QString& name, FieldType type, int size, Kind kind)
        : ds_(ds), name_(name), type_(type), size_(size), kind_(kind) {}

    DataSet* ds_;
    QString name_;
    FieldType type_;
    int size_;
    Kind kind_;
    int index_ = -1;
    int slot_ = -1;      // position in the row's values (data and calculated fields)
    bool required_ = false;
    QString label_;
    Lookup lookup_;
};

} // namespace nvx::db
