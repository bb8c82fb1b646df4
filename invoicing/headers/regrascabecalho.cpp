/*
 * Decides the incoming-note questions that need no database or screen: CFOP checks, key digit,
 * totals, note origin, taxpayer status, referenced numbers and the netting of symbolic returns.
 * The functions keep no state, so a result depends only on the arguments, and unsuitable input
 * shows in the returned value.
 */
#include "invoicing/headers/regrascabecalho.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/dvs.h"

#include <QSet>
#include <QStringList>

namespace nvx::invoicing {

namespace {

bool soDigitosCabecalho(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// Normalises the item's CFOP, then judges it. With routine "Entrada", 5929 has the group 929,
// becomes 5102, and is handed on as entry CFOP 1102. The transfer substitution runs second and
// therefore wins over the purchase one.
ConfereCFOP ConfereOperacaoCFOP(const QString& cfopItem, const QString& op, const QString& titulo,
                                const QString& estado, const QString& stEstado)
{
    ConfereCFOP r;
    QString cfop = cfopItem.trimmed();
    const QString grupo = cfop.mid(1);
    const QString primeiro = cfop.left(1);
    // Sales to the consumer, consignment sales and future deliveries are purchases here.
    if (QStringList{QStringLiteral("929"), QStringLiteral("115"), QStringLiteral("117"), QStringLiteral("922"),
                    QStringLiteral("120")}
            .contains(grupo))
        cfop = primeiro + QStringLiteral("102");
    // Congress shipments and the deposit's returns are transfers.
    if (titulo == QStringLiteral("Importação de Remessa Congresso") || op == QLatin1String("Ret Simb Dep")
        || op == QStringLiteral("Ret Depósito"))
        cfop = primeiro + QStringLiteral("152");
    r.cfop = cfop;
    const QString ultimos = cfop.mid(1);
    if (op == QLatin1String("Entrada") || op == QLatin1String("Complementar")) {
        // Only a leading 5 gives an entry CFOP starting with 1; any other first digit gives 2.
        // These two routines are accepted without looking at the operation kind's columns.
        r.vCFOP = (cfop.startsWith(QLatin1Char('5')) ? QStringLiteral("1") : QStringLiteral("2")) + ultimos;
        r.resultado = ConfereCFOP::Aceita;
        return r;
    }
    // Other routines compare only the second and third digits, so 5102 matches a column holding
    // 1101 through "10". A blank column is skipped, because otherwise an empty text could match a
    // CFOP too short to have those digits.
    const QString meio = cfop.mid(1, 2);
    if ((!estado.trimmed().isEmpty() && meio == estado.trimmed().mid(1, 2))
        || (!stEstado.trimmed().isEmpty() && meio == stEstado.trimmed().mid(1, 2)) || ultimos == QLatin1String("118"))
        r.resultado = ConfereCFOP::Aceita;
    else if (ultimos == QLatin1String("949"))
        r.resultado = ConfereCFOP::Pergunta949;
    else
        r.resultado = ConfereCFOP::Recusa;
    return r;
}

bool DigitoChaveConfere(const QString& chave)
{
    // The length and digit tests come first: they stop the evaluation before at(43) could read
    // past the end of a short key.
    return chave.size() == 44 && soDigitosCabecalho(chave) && DVs::DigitoModulo11(chave.left(43)) == chave.at(43);
}

double CalculaValorNF(double produtos, double desconto, double frete, double ipi, double acessorias, double seguro)
{
    return Bib::Arredonda(-2, produtos - desconto + frete + ipi + acessorias + seguro);
}

QString OrigemNota(bool xmlOK, const QString& codigo, const QString& ufParte, double valorNF)
{
    // The order of the tests matters: a read XML wins over the codes, and the codes win over the
    // value. Code 6 with a party outside "EX" falls through, so a total of 1 or less makes it
    // "Direta".
    if (xmlOK)
        return QStringLiteral("XML");
    if (codigo == QLatin1String("3") || codigo == QLatin1String("4") || codigo == QLatin1String("M")
        || codigo == QLatin1String("Q"))
        return QStringLiteral("Dev/Acerto");
    if (codigo == QLatin1String("6") && ufParte.trimmed() == QLatin1String("EX"))
        return QStringLiteral("Importação");
    if (valorNF <= 1)
        return QStringLiteral("Direta");
    return QStringLiteral("Manual");
}

bool ContribuinteICMS(const QString& tipo, const QString& fj, const QString& inscricao)
{
    if (tipo == QLatin1String("X"))
        return true;
    const QString ie = inscricao.trimmed().toUpper();
    return fj.trimmed().toUpper() == QLatin1String("J") && !ie.isEmpty() && ie != QLatin1String("ISENTO");
}

QList<int> NumerosReferenciados(const QString& lista)
{
    QString t = lista.trimmed();
    if (t.startsWith(QLatin1Char('(')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char(')')))
        t.chop(1);
    QList<int> numeros;
    QSet<int> vistos;
    for (const QString& parte : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = parte.trimmed();
        // Nine digits is the longest length that always fits an int (999999999), so longer parts
        // are dropped before toInt. For example, "(12, 7,12,0)" gives 12 and 7, in order of first
        // appearance.
        if (!soDigitosCabecalho(p) || p.size() > 9)
            continue;
        const int n = p.toInt();
        if (n > 0 && !vistos.contains(n)) {
            vistos.insert(n);
            numeros << n;
        }
    }
    return numeros;
}

double ConverteCambio(double valor, double cambio)
{
    return Bib::Arredonda(-2, valor * cambio);
}

// The symbolic lines come by value, so write-offs carry over from one consigned line to the next
// without touching the caller's list. Consigned 5 and 4 of one book against symbolic 3 and 4: the
// 5 uses up the 3 and takes 2 of the 4, leaving 0; the second line takes the other 2 and keeps 2.
std::vector<int> CompensaDevolucoesSimbolicas(const std::vector<LinhaAberta>& consignadas,
                                              std::vector<LinhaAberta> simbolicas)
{
    std::vector<int> restam;
    restam.reserve(consignadas.size());
    std::vector<bool> usada(simbolicas.size(), false);
    for (const LinhaAberta& linha : consignadas) {
        int c = linha.qtde;
        for (std::size_t i = 0; i < simbolicas.size() && c > 0; ++i) {
            LinhaAberta& s = simbolicas[i];
            if (usada[i] || s.nbook != linha.nbook)
                continue;
            const int p = s.qtde - s.qtBaixa;
            if (c < p) {
                s.qtBaixa += c;
                c = 0;
            } else if (c == p) {
                usada[i] = true;
                c = 0;
            } else {
                usada[i] = true;
                c -= p;
            }
        }
        // Pushed even when 0, so that the answer stays index for index with the consigned lines.
        restam.push_back(c);
    }
    return restam;
}

} // namespace nvx::invoicing
