#pragma once
// The reader of the JSON answers of the supplier services and the postal-code
// service: a standard parser underneath, lookups by key and typed accessors that
// fall back to the caller's default, so that no answer can crash, hang or misread.
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace nvx::exchange {

class ListaJson;

// One member of an object (with its key) or one element of an array (key empty):
// a text, a number, a boolean, an object or an array. A member that is missing or
// null is absent; every accessor of DocumentoJson answers its default for it.
class MembroJson {
public:
    MembroJson() = default;
    MembroJson(const QString& chave, const QJsonValue& valor);

    bool existe() const { return tipo() != Tipo::Ausente; }
    const QString& chave() const { return chave_; }

    enum class Tipo { Ausente, Texto, Numero, Logico, Objeto, Lista };
    Tipo tipo() const;
    bool ehTexto() const { return tipo() == Tipo::Texto; }
    bool ehNumero() const { return tipo() == Tipo::Numero; }
    bool ehLogico() const { return tipo() == Tipo::Logico; }
    bool ehObjeto() const { return tipo() == Tipo::Objeto; }
    bool ehLista() const { return tipo() == Tipo::Lista; }

    // The members of an object; an empty list for anything else.
    ListaJson GetObjectList() const;
    // The elements of an array, null elements left out; none for anything else.
    int Count() const;
    MembroJson Get(int indice) const;

    const QJsonValue& valor() const { return valor_; }

private:
    QString chave_;
    QJsonValue valor_;
    // Positions of the non-null elements, filled only when an array holds a null.
    QList<int> indices_;
    bool comNulos_ = false;
};

// The keyed members of an object, in key order.
class ListaJson {
public:
    ListaJson() = default;
    explicit ListaJson(const QJsonObject& objeto) : objeto_(objeto) {}

    int Count() const { return int(objeto_.size()); }
    MembroJson Get(int indice) const;
    // The member of exactly that key (case and accents significant); of a key given
    // twice, the last one. Absent when there is none or it is null.
    MembroJson SearchByKey(const QString& chave) const;

private:
    QJsonObject objeto_;
};

// One answer, read once by setString. Text that is not one well-formed JSON value
// in UTF-8, nests deeper than 64 levels, holds a number out of range or is larger
// than the installation's HTTP limit leaves the document empty, erro() saying why,
// and every accessor then answers its default: the caller's result is "no answer".
class DocumentoJson {
public:
    static constexpr int profundidadeMaxima = 64;

    void setString(const QByteArray& texto);
    void setString(const QString& texto) { setString(texto.toUtf8()); }

    // Whether the last text was read; when not, the reason in Portuguese.
    bool valido() const { return erro_.isEmpty(); }
    const QString& erro() const { return erro_; }

    // The members of the outermost object (empty when it is not an object).
    const ListaJson& lista() const { return lista_; }
    // The outermost value itself: an object, or an array that stays an array.
    const MembroJson& raiz() const { return raiz_; }

    // Texts come trimmed of blanks and control characters at both ends.
    static QString DefaultStrValue(const MembroJson& membro, const QString& padrao);
    static double DefaultExtValue(const MembroJson& membro, double padrao);
    static bool DefaultBoolValue(const MembroJson& membro, bool padrao);
    // A text read by position: year 1-4, month 6-7, day 9-10, hour 12-13, minute
    // 15-16, second 18-19, whatever stands between and after them.
    static QDateTime DefaultDateTimeValue(const MembroJson& membro, const QDateTime& padrao);
    // The member itself when it is an array (or object); otherwise an empty one, so
    // that a caller can always iterate.
    static MembroJson DefaultEmptyArray(const MembroJson& membro);
    static MembroJson DefaultEmptyObject(const MembroJson& membro);

private:
    MembroJson raiz_;
    ListaJson lista_;
    QString erro_;
};

} // namespace nvx::exchange
