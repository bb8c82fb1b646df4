#pragma once
#include "fiscal/nfe_model/tdatetime.h"
#include "platform/base/currency.h"

#include <QString>

#include <initializer_list>

// The state one business-rule check carries through its tables: the document,
// the settings, the reception moment, the messages and the sums gathered from
// the items; with one function per table of rules.
namespace nvx::nfe {

class TNFe;
struct TConfRegrasNegocios;

// The sums and flags gathered while walking the items.
struct SomasItens {
    Currency vTotTrib, vBC, vICMS, vICMSDeson, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet;
    Currency vFrete, vSeg, vDesc, vOutro, vII, vIPI, vBCISSQN, vIPIDevol;
    Currency vPIS, vCOFINS, vPISServico, vCOFINSServico, vProd;
    bool faturamentoDireto = false; // some vehicle item billed directly
    bool importacao = false;        // some CFOP beginning with "3"
    bool ufConsDiferente = false;   // some fuel consumed in another state
};

struct ContextoRegras {
    ContextoRegras(const TNFe& nfe, const TConfRegrasNegocios& conf);

    const TNFe& nfe;
    const TConfRegrasNegocios& conf;
    TDateTime R;          // the reception moment: the clock plus 300 seconds
    TDateTime R600;       // R less 600 seconds
    QString mensagens;
    SomasItens somas;

    bool nfce() const;
    bool nfe55() const;
    bool layout4() const;

    void rejeita(const char* mensagem);
    void rejeita(bool condicao, const char* mensagem)
    {
        if (condicao)
            rejeita(mensagem);
    }
    // An item message: the text, the item number and "]".
    void rejeitaItem(bool condicao, const char* mensagem, int nItem);
};

// The municipality code of a place abroad.
inline constexpr int MunicipioExterior = 9999999;

// More than 30 days from `de` to `ate` (the date-time difference, strictly).
bool MaisDe30Dias(TDateTime de, TDateTime ate);
// The first two digits of a code, read as a number (0 when not numeric).
int DoisPrimeirosDigitos(int codigo);
// The text without leading and trailing blanks is empty.
bool VazioAparado(const QString& texto);
// The number of decimal digits of the trimmed text.
int QuantosDigitos(const QString& texto);
// Some of the texts is not empty once trimmed.
bool AlgumPreenchido(std::initializer_list<const QString*> textos);
// Some of the values is above 0.
bool AlgumPositivo(std::initializer_list<Currency> valores);
template <class T>
bool Entre(T valor, std::initializer_list<T> lista)
{
    for (T v : lista)
        if (v == valor)
            return true;
    return false;
}

void RegrasIdentificacao(ContextoRegras& c);
void RegrasParticipantes(ContextoRegras& c);
void RegrasNFCe(ContextoRegras& c);
void RegrasNFe(ContextoRegras& c);
void RegrasAutXML(ContextoRegras& c);
void RegrasItens(ContextoRegras& c);
void RegrasTotais(ContextoRegras& c);
void RegrasPagamentos(ContextoRegras& c);

} // namespace nvx::nfe
