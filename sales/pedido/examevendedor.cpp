/*
 * Checks that a salesperson holds enough units on exam for the items of AuxPed, and links those
 * items to the exam rows they settle. Exam rows are found in MOVCLI under the customer code of the
 * current DM->Vendedor row. The check only compares totals per product and reports a shortage,
 * whereas BaixaExameVendedor shares each item out over the rows and splits it when one row is not
 * enough. Links and amounts go into the AuxPed buffer and the open quantities are lowered in
 * memory; MOVCLI itself is only read here.
 */
#include "sales/pedido/examevendedor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/utilpedidos.h"

#include <QMap>
#include <vector>

namespace nvx::sales {

using core::DM;

namespace {

// One open exam row of the salesperson: its number, open quantity and prices.
struct LinhaExame {
    int nreg = 0;
    // Lowered by reparte as items draw on the row, so it may be less than the database shows.
    int aberto = 0;
    double prlista = 0, prunit = 0, desconto = 0;
};

QString clienteDoVendedor()
{
    return DM->Vendedor.active() && !DM->Vendedor.isEmpty() ? DM->Vendedor[QStringLiteral("COD_CLIENTE")].asString().trimmed()
                                                            : QString();
}

// The salesperson's open exam rows of the product, in row order.
std::vector<LinhaExame> linhasAbertas(const QString& nbook)
{
    std::vector<LinhaExame> linhas;
    const QString cliente = clienteDoVendedor();
    // Without a customer code there are no exam rows: the check then refuses and the linking
    // leaves the items as they are.
    if (cliente.isEmpty())
        return linhas;
    db::Query q(&DM->connection());
    // A null QTBAIXA counts as 0, so a row of 5 with nothing settled has 5 open.
    q.setSql(QStringLiteral("SELECT m.NREG, m.QTDE - COALESCE(m.QTBAIXA, 0) AS ABERTO, m.PRLISTA, m.PRUNIT, m.DESCONTO "
                            "FROM MOVCLI m JOIN CTR c ON c.NPED = m.NPED "
                            "WHERE c.CLIFORN = :cliente AND c.OP = '1' AND m.NBOOK = :nbook "
                            "AND (m.BAIXA IS NULL OR m.BAIXA = '') ORDER BY m.NREG"));
    q.setParam(QStringLiteral("cliente"), cliente);
    q.setParam(QStringLiteral("nbook"), nbook);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int aberto = q[QStringLiteral("ABERTO")].asInteger();
        if (aberto > 0)
            linhas.push_back({q[QStringLiteral("NREG")].asInteger(), aberto, q[QStringLiteral("PRLISTA")].asFloat(),
                              q[QStringLiteral("PRUNIT")].asFloat(), q[QStringLiteral("DESCONTO")].asFloat()});
    }
    return linhas;
}

// What an item takes from each exam row it draws on, lowering the rows' open
// quantities; empty when the rows cannot cover it.
std::vector<std::pair<LinhaExame*, int>> reparte(std::vector<LinhaExame>& linhas, int qtde)
{
    // A single row that covers the whole quantity is preferred, even after smaller ones, to avoid
    // a split: with 2 and 5 open, an item of 4 takes all 4 from the second. The returned pointers
    // lead into the vector, which must not grow while they are in use.
    for (LinhaExame& l : linhas)
        if (l.aberto >= qtde) {
            l.aberto -= qtde;
            return {{&l, qtde}};
        }
    int total = 0;
    for (const LinhaExame& l : linhas)
        total += l.aberto;
    // Tested before any row is lowered, so a shortage leaves the open quantities intact for later
    // items.
    if (total < qtde || qtde <= 0)
        return {};
    std::vector<std::pair<LinhaExame*, int>> partes;
    // With 2 and 3 open, an item of 4 takes 2 and 2 and leaves 0 and 1.
    for (LinhaExame& l : linhas) {
        if (qtde == 0)
            break;
        const int parte = std::min(l.aberto, qtde);
        if (parte == 0)
            continue;
        l.aberto -= parte;
        qtde -= parte;
        partes.push_back({&l, parte});
    }
    return partes;
}

// The current AuxPed row (in edit or insert) takes `qtde` units from the exam row.
void vincula(db::DataSet& i, const LinhaExame& l, int qtde, bool doacao)
{
    i[QStringLiteral("QTDE")] = qtde;
    i[QStringLiteral("OPANT")] = QStringLiteral("1");
    i[QStringLiteral("NREGANT")] = l.nreg;
    // A donation keeps the item's own prices; other modes take over those of the exam row.
    if (!doacao) {
        i[QStringLiteral("PRLISTA")] = l.prlista;
        i[QStringLiteral("PRUNIT")] = l.prunit;
        i[QStringLiteral("DESCONTO")] = l.desconto;
    }
    // Comes after the prices because it reads PRUNIT back from the row.
    i[QStringLiteral("VALOR")] = qtde * i[QStringLiteral("PRUNIT")].asFloat();
}

// The item's amounts that go with its quantity (freight, insurance, other costs and
// taxes): a part of a split item carries its share, so the parts add up to the whole.
void reparteValores(db::DataSet& i, int parte, int total)
{
    // Absent and null columns are left alone. With 8 of freight on an item of 4, parts of 3 and 1
    // carry 6 and 2.
    for (const char* nome : {"VFRETE", "VSEG", "VOUTRO", "BASEICMS", "VICMS", "VIPI", "VPIS", "VCOFINS", "BASEICMSST", "VST"})
        if (db::Field* f = i.findField(QLatin1String(nome)); f && !f->isNull())
            *f = f->asFloat() * parte / total;
}

} // namespace

bool QtdeExameVendedor(const QString& caption, const QString& nbook, int qtde)
{
    int aberto = 0;
    for (const LinhaExame& l : linhasAbertas(nbook))
        aberto += l.aberto;
    // The first test refuses even a quantity of 0 when nothing is open.
    if (aberto > 0 && aberto >= qtde)
        return true;
    ui::error(QStringLiteral("O vendedor não dispõe do produto ") + nbook
                  + QStringLiteral(" em exame para atender esta operação."),
              caption);
    return false;
}

bool ChecaItensExameVendedor(const QString& caption)
{
    db::DataSet& i = DM->AuxPed;
    QMap<QString, int> pedidos; // in the order the products first appear
    // The map sorts by product code, so this list keeps the order of the items, which decides the
    // product named in the message.
    QStringList ordem;
    for (i.first(); !i.eof(); i.next()) {
        const QString nbook = i[QStringLiteral("NBOOK")].asString();
        if (!pedidos.contains(nbook))
            ordem << nbook;
        // Summed per product because items share the same exam rows: with 5 open, two items of 3
        // would each pass alone but need 6 together.
        pedidos[nbook] += i[QStringLiteral("QTDE")].asInteger();
    }
    i.first();
    for (const QString& nbook : ordem)
        if (!QtdeExameVendedor(caption, nbook, pedidos.value(nbook)))
            return false;
    return true;
}

bool BaixaExameVendedor(const QString& modo)
{
    db::DataSet& i = DM->AuxPed;
    const bool doacao = modo == QStringLiteral("Doação");
    // Kept for the whole run: a second item of a product must see what the first one left, and
    // reading the rows again would show the full quantities.
    QMap<QString, std::vector<LinhaExame>> exames;
    // The rows are counted first: the split parts are appended after them.
    const int itens = i.active() ? i.recordCount() : 0;
    for (int n = 1; n <= itens; ++n) {
        i.setRecNo(n);
        const QString nbook = i[QStringLiteral("NBOOK")].asString();
        if (!exames.contains(nbook))
            exames.insert(nbook, linhasAbertas(nbook));
        const auto partes = reparte(exames[nbook], i[QStringLiteral("QTDE")].asInteger());
        // An item that the exam rows cannot cover stays unlinked and unchanged.
        if (partes.empty())
            continue;
        // Copied before the edit, since the further parts need the values of the whole item and
        // not the share left in the first row.
        QVariantList original;
        for (int c = 0; c < i.fieldCount(); ++c)
            original << i.field(c).value();
        // These three figures are the item's state before the edit and are handed to
        // AjustaItemAuxCtr once the row is posted.
        const int qtdeAnterior = i[QStringLiteral("QTDE")].asInteger();
        const double valorAnterior = i[QStringLiteral("VALOR")].asFloat();
        const double listaAnterior = qtdeAnterior * i[QStringLiteral("PRLISTA")].asFloat();
        i.edit();
        vincula(i, *partes.front().first, partes.front().second, doacao);
        // An item served by one row keeps its amounts whole.
        if (partes.size() > 1)
            reparteValores(i, partes.front().second, qtdeAnterior);
        i.post();
        AjustaItemAuxCtr(qtdeAnterior, valorAnterior, listaAnterior);
        for (size_t p = 1; p < partes.size(); ++p) {
            i.append();
            // Copies only data fields that had a value. NINT is left out, so the new row does not
            // repeat that of the original.
            for (int c = 0; c < i.fieldCount(); ++c)
                if (i.field(c).kind() == db::Field::Kind::Data && i.field(c).name() != QLatin1String("NINT")
                    && !original.at(c).isNull())
                    i.field(c) = original.at(c);
            vincula(i, *partes[p].first, partes[p].second, doacao);
            // Works on the whole amounts just copied, so each share is taken from the full item.
            reparteValores(i, partes[p].second, qtdeAnterior);
            i.post();
            // The appended row had no amounts before, hence the zeros.
            AjustaItemAuxCtr(0, 0, 0);
        }
    }
    if (i.active())
        i.first();
    return true;
}

} // namespace nvx::sales
