/*
 * Writes the stock movement rows to a spreadsheet, with the columns of the normal or of the
 * own-stock mode. A column table gives the group, heading and field of each column, and the same
 * cell reader serves the measuring pass, the sheet and the totals, so all three agree. The dataset
 * is walked twice from its first row: once for the column widths, which are set before any cell is
 * written, and once for the rows.
 */
#include "stock/movimento/planilhamovimento.h"
#include "platform/db/dataset.h"
#include "platform/sheet/escritorxlsx.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nvx::stock {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

// A group name stands only on the first column of its group; the columns after it carry nullptr
// until the next group begins.
struct ColunaPlanilha {
    const char* grupo; // UTF-8, nullptr for none
    const char* titulo;
    const char* campo; // "VALOR": DISP times the cut price; "PRECO" cut
};

// Own-stock mode leaves out the consignment, examination and transfer columns and adds cost price
// and total value.
const std::vector<ColunaPlanilha>& colunasPlanilha(bool proprio)
{
    static const std::vector<ColunaPlanilha> normal = {
        {nullptr, "Código", "NBOOK"},        {nullptr, "Descrição", "TITULO"},   {nullptr, "Cod Barras", "ISBN1"},
        {nullptr, "Saldo Ant", "SDANT"},     {"Fornecedores", "Compra", "COMPRA"}, {nullptr, "Consig", "CONSIG"},
        {nullptr, "Dev Compra", "DEVCPR"},   {nullptr, "Dev Csg", "DEVCSG"},      {"Clientes", "Venda", "VENDA"},
        {nullptr, "Exame", "EXAME"},         {nullptr, "Doação", "DOACAO"},      {nullptr, "Dev Venda", "DEVVDA"},
        {nullptr, "Dev Exame", "DEVEXA"},    {"Fil/Congr", "Entrada", "TRFE"},    {nullptr, "Saída", "TRFS"},
        {"Outros", "Entrada", "OUTE"},       {nullptr, "Saída", "OUTS"},         {"Saldo", "Disp", "DISP"}};
    static const std::vector<ColunaPlanilha> proprioCols = {
        {nullptr, "Código", "NBOOK"},          {nullptr, "Descrição", "TITULO"},   {nullptr, "Cod Barras", "ISBN1"},
        {nullptr, "Saldo Ant", "SDANT"},       {"Entradas", "Compra", "COMPRA"},    {nullptr, "Dev Venda", "DEVVDA"},
        {nullptr, "Out Entradas", "OUTE"},     {"Saídas", "Venda", "VENDA"},       {nullptr, "Doação", "DOACAO"},
        {nullptr, "Dev Compra", "DEVCPR"},     {nullptr, "Out Saídas", "OUTS"},    {"Saldo", "Qtde", "DISP"},
        {nullptr, "Pr Custo", "PRECO"},        {nullptr, "Total", "VALOR"}};
    return proprio ? proprioCols : normal;
}

// Separates text from numbers for the cell reader and both totals steps. A new text field must be
// added here, or it would be read as an integer and summed.
bool textoPlanilha(const char* campo)
{
    return qstrcmp(campo, "NBOOK") == 0 || qstrcmp(campo, "TITULO") == 0 || qstrcmp(campo, "ISBN1") == 0;
}

// Price and value are handled before the general case, which reads whole numbers and would drop
// the cents. With DISP 3 and PRECO 10.999, PRECO gives 10.99 and VALOR 32.97.
QVariant celulaPlanilha(db::DataSet& d, const char* campo)
{
    if (textoPlanilha(campo))
        return d[QLatin1String(campo)].asString().trimmed();
    if (qstrcmp(campo, "PRECO") == 0)
        return PrecoTruncado(d[QStringLiteral("PRECO")].asFloat());
    if (qstrcmp(campo, "VALOR") == 0)
        return d[QStringLiteral("DISP")].asInteger() * PrecoTruncado(d[QStringLiteral("PRECO")].asFloat());
    return d[QLatin1String(campo)].asInteger();
}

} // namespace

// Cuts to two decimals towards zero and never rounds up: 19.999 gives 19.99. The margin absorbs
// binary error: 1.15 * 100 comes out just under 115 and would be cut to 1.14 without it. It takes
// the sign of the price so that negatives behave alike.
double PrecoTruncado(double preco)
{
    // The small margin keeps a price stored as 12.3499999 from losing a cent.
    return std::trunc(preco * 100 + (preco >= 0 ? 1e-7 : -1e-7)) / 100;
}

bool GravaPlanilhaMovimento(db::DataSet& d, bool proprio, const QString& titulo, const QString& caminho)
{
    const std::vector<ColunaPlanilha>& colunas = colunasPlanilha(proprio);
    const size_t n = colunas.size();
    std::vector<int> largura(n);
    // The heading sets the least width, so columns of short values still show it.
    for (size_t c = 0; c < n; ++c)
        largura[c] = int(QString::fromUtf8(colunas[c].titulo).size());
    for (d.first(); !d.eof(); d.next())
        for (size_t c = 0; c < n; ++c)
            largura[c] = std::max<int>(largura[c], int(celulaPlanilha(d, colunas[c].campo).toString().size()));
    const auto g = sheet::EscritorXlsx::gravaCompleta(caminho, [&](sheet::EscritorXlsx& p) {
        // Capped at 80 characters plus 2 of padding: a description of 120 gets 82, a code column 6
        // wide gets 8.
        for (size_t c = 0; c < n; ++c)
            p.larguraColuna(int(c), std::min(largura[c], 80) + 2);
        p.escreve(0, 1, titulo, Estilo::Negrito);
        // Row by row: the writer streams its rows in order.
        for (size_t c = 0; c < n; ++c)
            if (colunas[c].grupo)
                p.escreve(1, int(c), QString::fromUtf8(colunas[c].grupo), Estilo::Negrito);
        for (size_t c = 0; c < n; ++c)
            p.escreve(2, int(c), QString::fromUtf8(colunas[c].titulo), Estilo::Negrito);
        std::vector<double> totais(n, 0);
        int linha = 3;
        for (d.first(); !d.eof(); d.next(), ++linha)
            for (size_t c = 0; c < n; ++c) {
                const QVariant v = celulaPlanilha(d, colunas[c].campo);
                const bool texto = textoPlanilha(colunas[c].campo);
                p.escreve(linha, int(c), v, qstrcmp(colunas[c].campo, "ISBN1") == 0 ? Estilo::Texto : Estilo::Normal);
                if (!texto)
                    totais[c] += v.toDouble();
            }
        // linha has already moved past the last product; with no products the totals land on row
        // 3, right under the headings, as zeros.
        p.escreve(linha, 0, QStringLiteral("Total"), Estilo::Negrito);
        // PRECO is left without a total, since adding up unit prices means nothing; the worth of
        // the stock is the total of VALOR.
        for (size_t c = 0; c < n; ++c)
            if (!textoPlanilha(colunas[c].campo) && qstrcmp(colunas[c].campo, "PRECO") != 0)
                p.escreve(linha, int(c), totais[c], Estilo::Negrito);
        return true;
    });
    // Any outcome other than Gravado is reported to the caller as false.
    return g == sheet::EscritorXlsx::Gravacao::Gravado;
}

} // namespace nvx::stock
