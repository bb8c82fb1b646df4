/*
 * Lays out a product's movement card: a heading block with the product's data, one line per
 * movement row, and a block of nine totals. The heading and totals arrive ready from the caller
 * and become fixed text during construction, while the movement columns are bound to the dataset
 * by field name. With comFiltro set, the balance column is blanked after the columns exist. The
 * dataset is not owned and must outlive the form.
 */
#include "catalog/tfrmrfichalv.h"
#include "catalog/colunasrelatorio.h"
#include "platform/base/formats.h"
#include "platform/report/reportband.h"

namespace nvx::catalog {

using report::BandKind;

TFrmRFichaLv::TFrmRFichaLv(db::DataSet& linhas, const CabecalhoFicha& cab, const QString& titulo, bool comFiltro,
                           const TotaisFicha& t, int disponivel, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRFichaLv"));
    setWindowTitle(QStringLiteral("Ficha de Livro"));
    QR.title = titulo;
    QR.setData(&linhas);
    // The band is 110 high to hold the title and four text lines, the last of them starting at 82;
    // another line needs a taller band.
    report::ReportBand& c = QR.band(BandKind::Title, QStringLiteral("CabProduto"), 110);
    c.addLabel(QStringLiteral("Titulo"), {0, 0, 700, 20}, titulo).font.setBold(true);
    AdicionaLinha(c, QStringLiteral("Nbook"), QStringLiteral("#Livro:"), cab.nbook, 0, 22, 120);
    AdicionaLinha(c, QStringLiteral("Isbn"), QStringLiteral("ISBN:"), cab.isbn, 240, 22, 150);
    AdicionaLinha(c, QStringLiteral("Autor"), QStringLiteral("Autor:"), cab.autor, 0, 42, 500);
    AdicionaLinha(c, QStringLiteral("TitLivro"), QStringLiteral("Título:"), cab.titulo, 0, 62, 600);
    AdicionaLinha(c, QStringLiteral("Edicao"), QStringLiteral("Edição:"), cab.edicao, 0, 82, 60);
    AdicionaLinha(c, QStringLiteral("Ano"), QStringLiteral("Ano:"), cab.ano, 160, 82, 60);
    AdicionaLinha(c, QStringLiteral("PrVenda"), QStringLiteral("Pr Venda:"), cab.preco, 320, 82, 90);
    AdicionaLinha(c, QStringLiteral("SaldoAnterior"), QStringLiteral("Saldo Anterior:"), cab.saldoAnterior, 520, 82, 80);
    // These columns must be added before the comFiltro step, which finds the balance heading and
    // cell by the names TitSALDO and SALDO. Renaming the SALDO column would leave that step
    // without a match and the balance visible.
    AdicionaColunas(*this, {{"DATA", "Data", 0, 60},        {"NOME", "Nome", 62, 220},    {"NF", "NFiscal", 284, 55, 0},
                            {"OP", "Operação", 342, 80},    {"ENTRA", "Entr", 424, 40, 0}, {"SAIDA", "Saída", 466, 40, 0},
                            {"SALDO", "Saldo", 508, 45, 0}, {"USUARIO", "Operador", 558, 80},
                            {"NPED", "Pedido", 640, 70, 0}});
    // The heading's value is replaced by one that returns an empty string, while the detail cell
    // keeps its value and is drawn in white, so it is present but unseen on white paper.
    if (comFiltro) {
        for (const auto& e : ColumnHeaderBand1->elements())
            if (e->name() == QLatin1String("TitSALDO"))
                e->value = [](const report::ReportContext&) { return QVariant(QString()); };
        for (const auto& e : DetailBand1->elements())
            if (e->name() == QLatin1String("SALDO"))
                e->color = Qt::white;
    }
    // The order of entries sets their place on the page, filling three to a line from left to
    // right.
    const struct {
        const char* nome;
        const char* rotulo;
        QString valor;
    } totais[] = {
        {"TotExame", "Em Exame:", QString::number(t.exame)},     {"TotCsg", "Consignados;", QString::number(t.csg)},
        {"TotCongr", "Congresso:", QString::number(t.congr)},    {"TotCompras", "Compras:", QString::number(t.compras)},
        {"TotVendas", "Vendas:", formatMoney(t.vendas, 0)},      {"TotOutE", "Outras Entr:", QString::number(t.outE)},
        {"TotOutS", "Outr. Saídas:", QString::number(t.outS)},   {"TotDoacao", "Doações:", QString::number(t.doacao)},
        {"TotDisp", "Disponível:", formatMoney(disponivel, 0)},
    };
    int i = 0;
    for (const auto& tt : totais) {
        // Column is i % 3 and line is i / 3: the sixth total, i = 5, goes to x = 2 * 240 = 480 and
        // y = 2 + 1 * 20 = 22. A tenth entry would open a fourth line at y = 62.
        AdicionaLinha(*QRBand1, QString::fromLatin1(tt.nome), QString::fromUtf8(tt.rotulo), tt.valor, (i % 3) * 240,
                      2 + (i / 3) * 20, 100);
        ++i;
    }
}

} // namespace nvx::catalog
