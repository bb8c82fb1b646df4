/*
 * Reads JSON replies into values that can be asked for without checking each step. setString tests
 * size and nesting before the parser runs, and then fills raiz_, plus lista_ when the root is an
 * object. A lookup that fails gives an absent MembroJson instead of an error, and the Default
 * functions turn an absent or wrongly typed member into the caller's default, so a chain of
 * lookups needs one test at its end.
 */
#include "exchange/suppliers/documentojson.h"
#include "platform/base/utf8.h"
#include "platform/net/netlimits.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace nvx::exchange {

namespace {

// The deepest nesting of objects and arrays in the text, strings passed over; stops
// counting once past `maximo`. One pass over the bytes, before the parser sees them.
int profundidadeJson(const QByteArray& texto, int maximo)
{
    int nivel = 0, maior = 0;
    bool emTexto = false, escape = false;
    for (const char c : texto) {
        // Brackets inside a string do not count: {"a":"[["} has depth 1 and {"a":[1]} depth 2. The
        // escape flag keeps \" from ending the string too early.
        if (emTexto) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                emTexto = false;
            continue;
        }
        switch (c) {
        case '"':
            emTexto = true;
            break;
        case '{':
        case '[':
            if (++nivel > maior) {
                maior = nivel;
                // One level too many settles the matter, so the rest of the text is not read.
                if (maior > maximo)
                    return maior;
            }
            break;
        case '}':
        case ']':
            --nivel;
            break;
        default:
            break;
        }
    }
    return maior;
}

// Goes beyond white space: control characters and DEL are cut from the ends as well.
bool ehAparaJson(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7f || c.isSpace() || c.category() == QChar::Other_Control;
}

QString aparaJson(const QString& s)
{
    qsizetype inicio = 0, fim = s.size();
    while (inicio < fim && ehAparaJson(s.at(inicio)))
        ++inicio;
    // Stopping at inicio makes a text of nothing but such characters come out empty.
    while (fim > inicio && ehAparaJson(s.at(fim - 1)))
        --fim;
    return inicio == 0 && fim == s.size() ? s : s.mid(inicio, fim - inicio);
}

// Two decimal digits (four for the year) at a 1-based position of the text.
bool camposData(const QString& s, int posicao, int largura, int& valor)
{
    // Positions count from 1: position 6 with width 2 needs at least 7 characters and reads
    // indexes 5 and 6, the "03" of "2024-03-15".
    if (s.size() < posicao - 1 + largura)
        return false;
    valor = 0;
    for (int i = 0; i < largura; ++i) {
        const QChar c = s.at(posicao - 1 + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        valor = valor * 10 + (c.unicode() - '0');
    }
    return true;
}

} // namespace

// Nulls in an array are hidden from the caller. For [1,null,3] indices_ becomes 0 and 2, so
// Count() gives 2 and Get(1) gives 3. An array without nulls needs no such table and is indexed
// directly.
MembroJson::MembroJson(const QString& chave, const QJsonValue& valor) : chave_(chave), valor_(valor)
{
    if (!valor_.isArray())
        return;
    const QJsonArray a = valor_.toArray();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).isNull()) {
            comNulos_ = true;
            break;
        }
    if (comNulos_)
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a.at(i).isNull())
                indices_.append(int(i));
}

MembroJson::Tipo MembroJson::tipo() const
{
    switch (valor_.type()) {
    case QJsonValue::String:
        return Tipo::Texto;
    case QJsonValue::Double:
        return Tipo::Numero;
    case QJsonValue::Bool:
        return Tipo::Logico;
    case QJsonValue::Object:
        return Tipo::Objeto;
    case QJsonValue::Array:
        return Tipo::Lista;
    // JSON null and undefined both end here, so a key present with null counts as absent.
    default:
        return Tipo::Ausente;
    }
}

ListaJson MembroJson::GetObjectList() const
{
    return valor_.isObject() ? ListaJson(valor_.toObject()) : ListaJson();
}

int MembroJson::Count() const
{
    if (!valor_.isArray())
        return 0;
    return comNulos_ ? int(indices_.size()) : int(valor_.toArray().size());
}

MembroJson MembroJson::Get(int indice) const
{
    // The range is that of Count(), with nulls already left out, so indices_ is not read past its
    // end.
    if (indice < 0 || indice >= Count())
        return MembroJson();
    return MembroJson(QString(), valor_.toArray().at(comNulos_ ? indices_.at(indice) : indice));
}

MembroJson ListaJson::Get(int indice) const
{
    if (indice < 0 || indice >= objeto_.size())
        return MembroJson();
    // QJsonObject keeps its keys sorted, so the index follows key order and not the order of the
    // text.
    const auto it = objeto_.constBegin() + indice;
    return MembroJson(it.key(), it.value());
}

MembroJson ListaJson::SearchByKey(const QString& chave) const
{
    const auto it = objeto_.constFind(chave);
    return it == objeto_.constEnd() ? MembroJson() : MembroJson(chave, it.value());
}

void DocumentoJson::setString(const QByteArray& texto)
{
    // Cleared before any early return, so a rejected or empty text does not leave the previous
    // document readable.
    raiz_ = MembroJson();
    lista_ = ListaJson();
    erro_.clear();
    if (texto.trimmed().isEmpty())
        return; // nothing to read: an empty document
    if (texto.size() > net::LimitesRede::daInstalacao().limiteHttp) {
        erro_ = u8("resposta maior que o limite de HTTP da instalação");
        return;
    }
    // Measured before parsing, so a text nested too deeply does not reach the parser.
    if (profundidadeJson(texto, profundidadeMaxima) > profundidadeMaxima) {
        erro_ = u8("resposta com mais de %1 níveis").arg(profundidadeMaxima);
        return;
    }
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(texto, &e);
    if (e.error != QJsonParseError::NoError) {
        erro_ = u8("resposta não é JSON válido (posição %1: %2)").arg(e.offset).arg(e.errorString());
        return;
    }
    if (d.isObject()) {
        raiz_ = MembroJson(QString(), d.object());
        lista_ = ListaJson(d.object());
    } else if (d.isArray()) {
        // An array at the root is reached through raiz_; lista_ stays empty.
        raiz_ = MembroJson(QString(), d.array());
    }
}

// A number is not converted to text but gives the default. An empty string is a text and is
// returned empty.
QString DocumentoJson::DefaultStrValue(const MembroJson& membro, const QString& padrao)
{
    return membro.ehTexto() ? aparaJson(membro.valor().toString()) : padrao;
}

double DocumentoJson::DefaultExtValue(const MembroJson& membro, double padrao)
{
    if (!membro.ehNumero())
        return padrao;
    const double v = membro.valor().toDouble();
    return std::isfinite(v) ? v : padrao;
}

bool DocumentoJson::DefaultBoolValue(const MembroJson& membro, bool padrao)
{
    return membro.ehLogico() ? membro.valor().toBool() : padrao;
}

// Reads the fields at fixed positions, as in "2024-03-15T10:20:30". The separators are not
// compared, and what follows the seconds is not read. A text without a time, or one with a day
// such as February 30, gives the default.
QDateTime DocumentoJson::DefaultDateTimeValue(const MembroJson& membro, const QDateTime& padrao)
{
    if (!membro.ehTexto())
        return padrao;
    const QString s = membro.valor().toString();
    int ano, mes, dia, hora, minuto, segundo;
    if (!camposData(s, 1, 4, ano) || !camposData(s, 6, 2, mes) || !camposData(s, 9, 2, dia) || !camposData(s, 12, 2, hora)
        || !camposData(s, 15, 2, minuto) || !camposData(s, 18, 2, segundo))
        return padrao;
    const QDate data(ano, mes, dia);
    const QTime tempo(hora, minuto, segundo);
    if (!data.isValid() || !tempo.isValid())
        return padrao;
    return QDateTime(data, tempo);
}

// The key is kept, and a loop over the result runs zero times instead of needing a test for a
// missing list.
MembroJson DocumentoJson::DefaultEmptyArray(const MembroJson& membro)
{
    return membro.ehLista() ? membro : MembroJson(membro.chave(), QJsonArray());
}

MembroJson DocumentoJson::DefaultEmptyObject(const MembroJson& membro)
{
    return membro.ehObjeto() ? membro : MembroJson(membro.chave(), QJsonObject());
}

} // namespace nvx::exchange
