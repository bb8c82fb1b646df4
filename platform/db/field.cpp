/*
 * Reads and writes one dataset column and converts loosely typed variants to the type asked for. A
 * read fetches the raw value from the dataset and passes it through one of the static conversions;
 * a write hands the variant to the dataset as it came. The conversions treat a blank as zero,
 * false, empty text or an invalid date, and the numeric ones throw on text they cannot parse. Text
 * dates are first read by character position, with slower format parsing as the fallback. The
 * rules for storing a value and for recognising one already in stored form mirror each other and
 * must change together.
 */
#include "platform/db/field.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include <QHash>
#include <cmath>

namespace nvx::db {

QVariant Field::value() const
{
    return ds_->fieldValue(*this);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}

QString Field::asString() const { return toString(value(), type_); }
int Field::asInteger() const { return int(toInt(value())); }
qint64 Field::asLargeInt() const { return toInt(value()); }
double Field::asFloat() const { return toDouble(value()); }
Currency Field::asCurrency() const { return Currency::fromDouble(toDouble(value())); }
bool Field::asBoolean() const { return toBool(value()); }
QDate Field::asDate() const { return toDate(value()); }
QDateTime Field::asDateTime() const { return toDateTime(value()); }
QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    // Text such as "14:30:00" gives no valid date-time, so it falls through to the plain time
    // format below; "2024-03-05 14:30:00" gives its time part here.
    const QDateTime dt = toDateTime(v);
    if (dt.isValid())
        return dt.time();
    return QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
}

void Field::setValue(const QVariant& v)
{
    ds_->setFieldValue(*this, v);
}

// Looks at the held type alone: the text "12" is not numeric here, nor is a bool.
bool Field::isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString Field::toString(const QVariant& v, FieldType type)
{
    if (isBlank(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return formatShortDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return formatShortDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3, and the 'g'
        // form drops trailing zeros: 12.50 becomes "12.5" before the separator is swapped. From
        // 1e15 up it turns to exponent form.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
        return s;
    }
    default:
        break;
    }
    // A boolean column may arrive as the number 0 or 1, which would otherwise print as a digit.
    if (type == FieldType::Boolean)
        return toBool(v) ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

qint64 Field::toInt(const QVariant& v)
{
    if (isBlank(v))
        return 0;
    switch (v.typeId()) {
    // The forms values are held in, read in place.
    case QMetaType::LongLong:
        // These casts read the variant's raw storage, so each must name exactly the type its case
        // label stands for; qint64 read from a held int would run past its bytes.
        return *static_cast<const qint64*>(v.constData());
    case QMetaType::Int:
        return *static_cast<const int*>(v.constData());
    case QMetaType::Double:
        // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(*static_cast<const double*>(v.constData())));
    case QMetaType::Float:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        // The whole text must be an integer: " 42 " gives 42 after the trim, while "4.0" throws.
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        throw DbError(DbError::Kind::Other, QStringLiteral("'%1' não é um valor inteiro válido").arg(s));
    }
    default:
        return v.toLongLong();
    }
}

double Field::toDouble(const QVariant& v)
{
    if (isBlank(v))
        return 0.0;
    // The forms values are held in, read in place.
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    if (v.typeId() == QMetaType::LongLong)
        return double(*static_cast<const qint64*>(v.constData()));
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        // A comma marks the text as having a decimal comma, so the dots are thousands separators
        // and go first: "1.234,56" becomes "1234.56". Without a comma the dot is the decimal
        // point, and "1.234" stays 1.234. Swapping the two steps would delete the new decimal
        // point.
        if (s.contains(QLatin1Char(','))) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        throw DbError(DbError::Kind::Other, QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    // Currency is not one of Qt's built-in types, so it is unpacked through its own conversion
    // before the general one is tried.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

bool Field::toBool(const QVariant& v)
{
    if (isBlank(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        // Case and outer blanks do not matter, so " Sim " is true. Text outside this list is
        // false, not an error.
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1")
            || s == QLatin1String("s") || s == QLatin1String("sim") || s == QLatin1String("y");
    }
    default:
        return v.toLongLong() != 0;
    }
}

namespace {

// Declared ahead because dataIso uses it before its definition further down. Callers check the
// length first, since it indexes the text without a bounds check of its own.
int digitos(const QString& s, int pos, int n);

// "yyyy-MM-dd" at the start of `s`, followed by nothing, a blank or a "T"; invalid
// otherwise.
QDate dataIso(const QString& s)
{
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return {};
    if (s.size() > 10 && s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T'))
        return {};
    // The -1 that digitos gives for a non-digit has to be caught before the date is built, because
    // QDate accepts negative years.
    const int y = digitos(s, 0, 4), m = digitos(s, 5, 2), d = digitos(s, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

} // namespace

QDate Field::toDate(const QVariant& v)
{
    if (isBlank(v))
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The stored form read by position, as toDateTime does; the formats only otherwise.
    if (const QDate d = dataIso(s); d.isValid())
        return d;
    // Only the first ten characters count, so "05/03/2024 14:30" gives 5 March 2024. Text that
    // fits neither format yields an invalid date, not an exception.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

namespace {

int digitos(const QString& s, int pos, int n)
{
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const QChar c = s.at(i);
        if (!c.isDigit())
            return -1;
        v = v * 10 + c.digitValue();
    }
    return v;
}

// A local date and time: building one asks the system for the zone's offset each
// time, the dearest step of reading a long list of stored dates, so the few distinct
// values a listing holds are built once per thread.
QDateTime localDateTime(QDate d, QTime t)
{
    thread_local QHash<qint64, QDateTime> feitos;
    // Milliseconds since Julian day zero: a time of day stays below 86400000, so two different
    // date and time pairs never share a key.
    const qint64 chave = d.toJulianDay() * 86400000 + t.msecsSinceStartOfDay();
    if (const auto it = feitos.constFind(chave); it != feitos.cend())
        return *it;
    // Emptying the whole table at 4096 entries bounds its memory; the values are simply rebuilt
    // when next asked for.
    if (feitos.size() >= 4096)
        feitos.clear();
    const QDateTime dt(d, t);
    feitos.insert(chave, dt);
    return dt;
}

// The length picks the form: 10 is a date alone, 16 adds hours and minutes, 19 seconds and 23
// milliseconds. Checking it first keeps the fixed positions inside the text. Parts the form lacks
// count as zero, so "2024-03-05 14:30" is 14:30:00.000.
QDateTime isoDateTime(const QString& s)
{
    const int n = int(s.size());
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return {};
    if (s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return {};
    const QDate d(digitos(s, 0, 4), digitos(s, 5, 2), digitos(s, 8, 2));
    if (!d.isValid())
        return {};
    if (n == 10)
        return localDateTime(d, QTime(0, 0));
    if (s.at(10) != QLatin1Char(' ') || s.at(13) != QLatin1Char(':') || (n > 16 && s.at(16) != QLatin1Char(':'))
        || (n > 19 && s.at(19) != QLatin1Char('.')))
        return {};
    const QTime t(digitos(s, 11, 2), digitos(s, 14, 2), n > 16 ? digitos(s, 17, 2) : 0, n > 19 ? digitos(s, 20, 3) : 0);
    return t.isValid() ? localDateTime(d, t) : QDateTime();
}

} // namespace

QDateTime Field::toDateTime(const QVariant& v)
{
    if (isBlank(v))
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return localDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    if (s.size() > 10 && s.at(10) == QLatin1Char('T'))
        s[10] = QLatin1Char(' ');
    // The stored forms ("yyyy-MM-dd", with " HH:mm", ":ss" and ".zzz") read by
    // position: a format parse per value is what made long lists of dates slow.
    if (const QDateTime dt = isoDateTime(s); dt.isValid())
        return dt;
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "dd/MM/yyyy HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // When no date-time form fits, a readable date still counts and stands for its midnight:
    // "05/03/2024" becomes 5 March 2024 00:00.
    const QDate d = toDate(s);
    return d.isValid() ? localDateTime(d, QTime(0, 0)) : QDateTime();
}

QVariant Field::coerce(const QVariant& v, FieldType type, int size)
{
    if (isBlank(v))
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s = v.typeId() == QMetaType::QString ? v.toString() : toString(v, FieldType::Unknown);
        if (type == FieldType::String && size > 0 && s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Integer:
    case FieldType::LargeInt:
        return toInt(v);
    case FieldType::Float:
        return toDouble(v);
    case FieldType::Currency:
        return roundMoney(toDouble(v));
    case FieldType::Boolean:
        return toBool(v);
    case FieldType::Date: {
        const QDate d = toDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(v);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return v;
    }
}

// Has to answer in step with coerce: a wrong true would let an unconverted value into a row. An
// int 3 for an Integer field is refused because coerce would turn it into a qint64, and a typed
// null is refused because coerce would replace it with an invalid variant.
bool Field::keepsForm(const QVariant& v, FieldType type, int size)
{
    if (isBlank(v))
        return !v.isValid();
    // Asked for every value of every row a buffer loads: the held value is examined in
    // place, without a conversion.
    const int id = v.typeId();
    const void* held = v.constData();
    switch (type) {
    case FieldType::String:
        return id == QMetaType::QString && (size <= 0 || static_cast<const QString*>(held)->size() <= size);
    case FieldType::Memo:
        return id == QMetaType::QString;
    case FieldType::Integer:
    case FieldType::LargeInt:
        return id == QMetaType::LongLong;
    case FieldType::Float:
        return id == QMetaType::Double;
    case FieldType::Currency:
        // A double may still carry more decimals than money keeps, so it passes only if rounding
        // leaves it exactly equal.
        return id == QMetaType::Double && roundMoney(*static_cast<const double*>(held)) == *static_cast<const double*>(held);
    case FieldType::Boolean:
        return id == QMetaType::Bool;
    case FieldType::Date:
        return id == QMetaType::QDate && static_cast<const QDate*>(held)->isValid();
    case FieldType::DateTime:
        return id == QMetaType::QDateTime && static_cast<const QDateTime*>(held)->isValid();
    default:
        return true;
    }
}

} // namespace nvx::db
