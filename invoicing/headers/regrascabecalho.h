#pragma once
#include <QList>
#include <QString>
#include <vector>

// The rules of the incoming-note header that depend on nothing but their arguments:
// how the document's CFOP is checked against the chosen routine, the access key, the
// note total, the origin handed to the order screen, the taxpayer rule, the list of
// referenced notes and the netting of open symbolic returns out of consigned lines.
namespace nvx::invoicing {

// The CFOP of the document's first item against the routine chosen.
struct ConfereCFOP {
    enum Resultado { Aceita, Pergunta949, Recusa };
    Resultado resultado = Recusa;
    QString cfop;  // the CFOP after the substitutions
    QString vCFOP; // for "Entrada" and "Complementar": the entry CFOP handed on
};
// `estado` and `stEstado` are the operation kind's columns ESTADO and STESTADO;
// `titulo` the screen's title, `op` the routine's name.
ConfereCFOP ConfereOperacaoCFOP(const QString& cfopItem, const QString& op, const QString& titulo,
                                const QString& estado, const QString& stEstado);

// The 44th character of the key is the modulo-11 digit of the first 43.
bool DigitoChaveConfere(const QString& chave);

// Products − discount + freight + IPI + accessory expenses + insurance (ICMS ST is
// not part of it), in cents.
double CalculaValorNF(double produtos, double desconto, double frete, double ipi, double acessorias, double seguro);

// The origin of the order screen: "XML", "Dev/Acerto", "Importação", "Direta" or
// "Manual".
QString OrigemNota(bool xmlOK, const QString& codigo, const QString& ufParte, double valorNF);

// ICMS taxpayer: a legal person with a state registration that is neither empty nor
// "ISENTO"; a branch ("X") always.
bool ContribuinteICMS(const QString& tipo, const QString& fj, const QString& inscricao);

// The note numbers of a list "(n1,n2)"; only whole positive numbers, each once. "(0)"
// and anything else that holds none give an empty list.
QList<int> NumerosReferenciados(const QString& lista);

// A value typed or read in a foreign currency turned into reais, to the cent.
double ConverteCambio(double valor, double cambio);

// One open line: a consigned line (`AxDevFF`) or a symbolic-return line (`ItNFDev`).
struct LinhaAberta {
    QString nbook;
    int qtde = 0;    // for a consigned line, its open quantity
    int qtBaixa = 0; // for a symbolic line, what is already written off
};
// The consigned lines left once the open symbolic-return lines (ordered by book and
// order) are netted out of them, consigned lines in the order given:
// c < p: the symbolic line takes c more as written off and the consigned line goes;
// c = p: both go; c > p: the consigned line keeps c − p, the symbolic line goes and the
// same consigned line meets the next symbolic line of its book. The answer holds,
// for each consigned line, its remaining quantity (0: removed).
std::vector<int> CompensaDevolucoesSimbolicas(const std::vector<LinhaAberta>& consignadas,
                                              std::vector<LinhaAberta> simbolicas);

} // namespace nvx::invoicing
