#pragma once
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tgeradoropcoes.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>
#include <vector>

// The XML writer core under every fiscal XML writer: groups and fields
// appended in document order to one output text, each field formatted by its
// kind and checked, problems collected as alert lines, never raised.
namespace nvx::nfe {

// Field kinds (shared with the reader).
enum TdfTipoCampo {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe6, tcDe8, tcDe10, tcHor,
    tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr
};

// True when some non-empty entry of the bar-separated list "|a|b c|" begins
// the tag text ("|" + entry occurs in "|" + tag).
bool TagNaLista(const QString& tag, const QString& lista);

// The value of a field, typed: each kind of the writer reads it as its own type.
struct ValorCampo {
    enum Tipo { Texto, Inteiro, Decimal, Moeda, Data, Logico };
    ValorCampo(const QString& v) : tipo(Texto), texto(v) {}
    ValorCampo(const char* v) : tipo(Texto), texto(QString::fromUtf8(v)) {}
    ValorCampo(int v) : tipo(Inteiro), inteiro(v) {}
    ValorCampo(qint64 v) : tipo(Inteiro), inteiro(v) {}
    ValorCampo(double v) : tipo(Decimal), decimal(v) {}
    ValorCampo(Currency v) : tipo(Moeda), moeda(v) {}
    ValorCampo(TDateTime v) : tipo(Data), data(v) {}
    ValorCampo(bool v) : tipo(Logico), logico(v) {}

    Tipo tipo;
    QString texto;
    qint64 inteiro = 0;
    double decimal = 0;
    Currency moeda;
    TDateTime data;
    bool logico = false;
};

class TGerador {
public:

    // All text written so far; writers start a run with IniciarArquivo().
    QString ArquivoFormatoXML;
    QStringList ListaDeAlertas;
    // The required fields of the run written as empty elements, each as its
    // description and tag ("Número da fatura (nFat)"); emptied by IniciarArquivo.
    QStringList CamposVazios;
    TGeradorOpcoes Opcoes;
    // Namespace prefix put before every element name.
    QString Prefixo;
    // Tag beginnings kept out of the tag path, and those that lower the indentation.
    QString IgnorarTagNivel;
    QString IgnorarTagIdentacao;

    // Empties the output, the tag path and the empty fields, keeping (or first reserving) the
    // output's capacity.
    void IniciarArquivo();

    // Opens ("ide"), closes ("/ide") or writes a self-closed group ("Transform Algorithm=\"...\" /").
    void wGrupo(const QString& TAG, const QString& ID = QString(), bool Identar = true);

    // One field: formatted by `Tipo`, checked against `min`, `max` and
    // `ocorrencias` (negative: nothing at all; 1: required; 0: written only
    // when not empty), written escaped unless `ParseTextoXML` is false.
    void wCampo(TdfTipoCampo Tipo, const QString& ID, const QString& TAG, qint16 min, qint16 max,
                qint16 ocorrencias, const ValorCampo& valor, const QString& Descricao = QString(),
                bool ParseTextoXML = true, const QString& Atributo = QString());

    // A CPF element for up to 11 digits, else a CNPJ element, with its check.
    void wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    // A CNPJ element for a Brazilian party (country 1058), an empty one otherwise.
    void wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio);
    // Adds the formatted alert line when `Alerta` is not blank.
    void wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta);
    // Appends the text unchanged.
    void wTexto(const QString& Texto);

    // The start tags of the groups now open (alerts show it).
    const QString& TagNivel() const;

private:
    static constexpr qsizetype CapacidadeInicial = 32 * 1024;
    QString recuo() const;

    // The names of the open groups kept out of no list, in order; their path as text
    // ("<det nItem=\"1\"><prod>") is written only when an alert or a caller asks it.
    std::vector<QString> FNiveis;
    mutable QString FTagNivel;
    mutable bool FTagNivelAtual = true;
    // The text of the decimal field being written, its buffer kept from field to field.
    QString FNumero;
    // A bar-separated list of tag beginnings, split once for every group written
    // while it stays the same (TagNaLista's rule).
    struct ListaDeTags {
        QString texto;
        std::vector<QString> entradas;
        QString iniciais; // the first character of each entry
        bool contem(const QString& tag, const QString& lista);
    };
    ListaDeTags FIgnorarNivel, FIgnorarIdentacao;
};

} // namespace nvx::nfe
