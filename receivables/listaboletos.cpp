/*
 * Turns the instalments found for a remittance into the entries of a boleto work list. Bol is
 * opened and its rows numbered into groups; AxBol is then filled either with one entry per row or
 * with one per group. An entry leads back to its MOVFIN rows through NREGEXT or, lacking that,
 * through GRUPO, which is why Bol must keep its numbering while AxBol is in use. Grouping relies
 * on Bol being ordered by GRUPO, as the filter leaves it.
 */
#include "receivables/listaboletos.h"

#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/ampulheta.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDate>
#include <QHash>
#include <QPair>

namespace nvx::receivables {

namespace {

QString campoTexto(const db::DataSet& ds, const char* nome)
{
    const db::Field& f = ds[QLatin1String(nome)];
    return f.isNull() ? QString() : f.asString().trimmed();
}

// An invoice or order number that is there (not empty, not 0).
QString numeroPresente(const db::DataSet& ds, const char* nome)
{
    // Zero counts as absent, so that callers can fall back from the invoice to the order with a
    // plain isEmpty().
    const QString t = campoTexto(ds, nome);
    return t == QLatin1String("0") ? QString() : t;
}

struct LinhaBol {
    QString cliforn;
    QDate dtpgto;
    bool unica = false;
};

} // namespace

bool FiltraBoletos(db::Query& Bol, const QString& vSQL, bool Agrupar, const QVariantMap& parametros)
{
    core::Ampulheta ampulheta;
    Bol.close();
    // An index left from the previous run would sort the rows by GRUPO; cleared, they come in the
    // statement's order, which decides the first row of each group.
    Bol.setIndexFieldNames(QString());
    Bol.setSql(vSQL);
    for (auto p = parametros.begin(); p != parametros.end(); ++p)
        Bol.setParam(p.key(), p.value());
    // Must be on before GRUPO is written below, so that the numbering stays in memory.
    Bol.setCachedUpdates(true);
    Bol.open();
    if (Bol.isEmpty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem boletos sem impressão/remessa neste período"));
        return false;
    }
    // The keys are collected in one pass and the numbers written in a second one, so no row is
    // edited while the groups are still being worked out.
    std::vector<LinhaBol> linhas;
    for (Bol.first(); !Bol.eof(); Bol.next())
        linhas.push_back({campoTexto(Bol, "CLIFORN"), Bol[QStringLiteral("DTPGTO")].asDate(),
                          campoTexto(Bol, "NOMINAL") == QLatin1String("UNICA")});
    // Rows of one customer and due date share the group of the first of them; a
    // "UNICA" row, or every row when not grouping, has a group of its own.
    std::vector<int> grupo(linhas.size(), 0);
    QHash<QPair<QString, QDate>, int> grupoDaChave;
    for (size_t i = 0; i < linhas.size(); ++i) {
        // A row starts with its own position as number, so numbers are unique but may have gaps.
        // With rows A, B, A, C of the same due date, the groups are 1, 2, 1 and 4.
        grupo[i] = int(i) + 1;
        if (!Agrupar || linhas[i].unica)
            continue;
        const auto chave = qMakePair(linhas[i].cliforn, linhas[i].dtpgto);
        const auto primeiro = grupoDaChave.constFind(chave);
        if (primeiro != grupoDaChave.constEnd())
            grupo[i] = primeiro.value();
        else
            grupoDaChave.insert(chave, grupo[i]);
    }
    // `i` runs in step with Bol, which has to give the rows in the same order as in the first
    // pass.
    size_t i = 0;
    for (Bol.first(); !Bol.eof(); Bol.next(), ++i) {
        Bol.edit();
        Bol[QStringLiteral("GRUPO")] = grupo[i];
        Bol.post();
    }
    // Set only after the last post: ordering by the field being written could move rows during the
    // loop.
    Bol.setIndexFieldNames(QStringLiteral("GRUPO"));
    Bol.first();
    return true;
}

bool CriterioBoleto(const QString& ped, const QString& nf, const QString& boleto, const QString& cliente,
                    QString* condicao, QVariant* valor)
{
    // The first filled criterion decides alone and later ones are ignored, so an invoice typed
    // next to an order is not even validated. `condicao` and `valor` stay untouched when the
    // answer is false.
    if (!ped.isEmpty()) {
        *condicao = QStringLiteral("nped=:valor");
        *valor = ped.toLongLong();
    } else if (Bib::ValidaNumeroNF(nf)) {
        *condicao = QStringLiteral("nf=:valor");
        *valor = nf.toLongLong();
    } else if (!boleto.isEmpty()) {
        *condicao = QStringLiteral("nrobanco=:valor");
        *valor = boleto;
    } else if (!cliente.isEmpty()) {
        *condicao = QStringLiteral("cliforn=:valor");
        *valor = cliente;
    } else {
        return false;
    }
    return true;
}

void AbreListaBoletos(db::Query& AxBol)
{
    AxBol.close();
    AxBol.setSql(QStringLiteral("select * from axrec where 1=0"));
    AxBol.setCachedUpdates(true);
    AxBol.open();
}

// Discards the entries AxBol had. The column `campo` is trimmed before the comparison but `Baixa`
// is not, so it must come without blanks around it.
void PreencheBoletos(db::DataSet& Bol, db::Query& AxBol, const QString& Baixa, const QString& campo)
{
    AbreListaBoletos(AxBol);
    for (Bol.first(); !Bol.eof(); Bol.next()) {
        if (Bol[campo].asString().trimmed() != Baixa)
            continue;
        AxBol.append();
        AxBol[QStringLiteral("GRUPO")] = Bol[QStringLiteral("GRUPO")].value();
        // Each entry gets both GRUPO and NREGEXT; LinhasDaEntrada looks at NREGEXT first, so such
        // an entry stands for its one row even when the group has more.
        AxBol[QStringLiteral("NREGEXT")] = Bol[QStringLiteral("NREG")].value();
        AxBol[QStringLiteral("NDOCTO")] = campoTexto(Bol, "NDOCTO");
        AxBol[QStringLiteral("COMPL")] = campoTexto(Bol, "COMPL");
        AxBol[QStringLiteral("CLIENTE")] = campoTexto(Bol, "NOME");
        AxBol[QStringLiteral("DESCR")] = campoTexto(Bol, "DESCRICAO");
        AxBol[QStringLiteral("VALOR")] = Bol[QStringLiteral("VLPGTO")].value();
        AxBol[QStringLiteral("DTVENCTO")] = Bol[QStringLiteral("DTPGTO")].value();
        AxBol[QStringLiteral("NROBANCO")] = campoTexto(Bol, "NROBANCO");
        AxBol[QStringLiteral("CLIFORN")] = campoTexto(Bol, "CLIFORN");
        AxBol.post();
    }
    Bol.first();
    AxBol.first();
}

// The outer loop takes the heading from the first row of a group and the inner one consumes the
// group's rows, which also moves the outer loop on. Rows of one group that are not adjacent would
// give several entries.
void AgrupaBoletos(db::DataSet& Bol, db::Query& AxBol, bool carne)
{
    AbreListaBoletos(AxBol);
    // The invoice unless a carnê is issued or the row has none; then the order.
    const auto pelaNota = [&] { return !numeroPresente(Bol, "NF").isEmpty() && !carne; };
    Bol.first();
    while (!Bol.eof()) {
        const int grupo = Bol[QStringLiteral("GRUPO")].asInteger();
        // These values are read now because the inner loop leaves Bol on the next group's first
        // row, or at the end.
        const QVariant nreg = Bol[QStringLiteral("NREG")].value();
        const QVariant dtpgto = Bol[QStringLiteral("DTPGTO")].value();
        const QString nome = campoTexto(Bol, "NOME");
        const QString cliforn = campoTexto(Bol, "CLIFORN");
        const QString nrobanco = campoTexto(Bol, "NROBANCO");
        // The instalment is padded to two digits and joined to the number: invoice 123 with COMPL
        // 1 gives 12301.
        const QString parcelaDoc = Bib::AlinhaDireita(campoTexto(Bol, "COMPL"), 2, QLatin1Char('0'));
        const bool nota = pelaNota();
        const QString documento = (nota ? numeroPresente(Bol, "NF") : numeroPresente(Bol, "NPED")) + parcelaDoc;
        // The prefix follows the first row only, while each row then adds its own number. A first
        // row with invoice 12 and a second with only order 45 give "NF 12 45".
        QString descricao = nota ? QStringLiteral("NF") : QStringLiteral("Ped");
        double total = 0;
        int linhas = 0;
        for (; !Bol.eof() && Bol[QStringLiteral("GRUPO")].asInteger() == grupo; Bol.next(), ++linhas) {
            descricao += QLatin1Char(' ') + (pelaNota() ? numeroPresente(Bol, "NF") : numeroPresente(Bol, "NPED"));
            total += Bol[QStringLiteral("VLPGTO")].asFloat();
        }
        AxBol.append();
        // Exactly one of the two keys is filled, and LinhasDaEntrada relies on it: the row's NREG
        // for a group of one, the group number for a larger one.
        if (linhas == 1)
            AxBol[QStringLiteral("NREGEXT")] = nreg;
        else
            AxBol[QStringLiteral("GRUPO")] = grupo;
        AxBol[QStringLiteral("NDOCTO")] = documento;
        AxBol[QStringLiteral("CLIENTE")] = nome;
        AxBol[QStringLiteral("DESCR")] = descricao;
        AxBol[QStringLiteral("VALOR")] = total;
        AxBol[QStringLiteral("DTVENCTO")] = dtpgto;
        AxBol[QStringLiteral("NROBANCO")] = nrobanco;
        AxBol[QStringLiteral("CLIFORN")] = cliforn;
        AxBol.post();
    }
    Bol.first();
    AxBol.first();
}

// Works on the current entry of AxBol. The list is empty when no Bol row carries the entry's
// group.
std::vector<int> LinhasDaEntrada(db::DataSet& AxBol, db::DataSet& Bol)
{
    std::vector<int> nregs;
    if (!AxBol[QStringLiteral("NREGEXT")].isNull() && AxBol[QStringLiteral("NREGEXT")].asInteger() != 0) {
        nregs.push_back(AxBol[QStringLiteral("NREGEXT")].asInteger());
        return nregs;
    }
    const int grupo = AxBol[QStringLiteral("GRUPO")].asInteger();
    // The search moves Bol, so its position is kept and put back for whoever is showing or walking
    // it.
    const int volta = Bol.recNo();
    for (Bol.first(); !Bol.eof(); Bol.next())
        if (Bol[QStringLiteral("GRUPO")].asInteger() == grupo)
            nregs.push_back(Bol[QStringLiteral("NREG")].asInteger());
    Bol.setRecNo(volta);
    return nregs;
}

} // namespace nvx::receivables
