/*
 * Lays out the customers who hold one product on exam. The product's line and stock are fixed text
 * made in the constructor, while the customer columns read the dataset as the report prints. The
 * dataset must be open and positioned on a single product's rows beforehand.
 */
#include "consignment/tfrmrlvexa3.h"
#include "consignment/relatorioexame.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRlvexa3::TFrmRlvexa3(db::DataSet& lista, const QString& estoque, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRlvexa3"));
    db::DataSet* d = &lista;
    IniciaRelatorioExame(*this, d, &titulo, &subtitulo);
    // DetailBand1BeforePrint's lines of the product: code, title and the price of its
    // first row, and its available stock.
    lista.first();
    // Read once from the first row, giving text such as "123 - Title  R$45,90". Later rows with
    // another price do not change it.
    const QString livro = lista[QStringLiteral("nbook")].asString().trimmed() + QStringLiteral(" - ")
                          + lista[QStringLiteral("title")].asString().trimmed() + QStringLiteral("  R$")
                          + Bib::FormataNumero("###,##0.00", lista[QStringLiteral("prunit")].asFloat());
    auto& t = *TitleBand1;
    // The new lines go below what IniciaRelatorioExame left in the band, so that call must come
    // first. From a height of 50 they stand at 50 and 68, and the band grows to 90.
    const qreal topo = t.height;
    t.addLabel(QStringLiteral("LblLivro"), {0, topo, 40, 18}, QStringLiteral("Livro")).font.setBold(true);
    t.addLabel(QStringLiteral("QRLivro"), {44, topo, 600, 18}, livro);
    t.addLabel(QStringLiteral("LblEstoque"), {0, topo + 18, 130, 18}, QStringLiteral("Estoque Disponível:")).font.setBold(true);
    t.addLabel(QStringLiteral("QREstoque"), {134, topo + 18, 100, 18}, estoque);
    t.height = topo + 40;
    core::ColunasRelatorio(*this, {{"Código", 0, 60, core::TextoCampo(d, "cliforn")},
                                   {"Nome", 64, 250, core::TextoCampo(d, "nome")},
                                   {"Telefone", 318, 110, core::TextoCampo(d, "telres")},
                                   {"Contato", 432, 170, core::TextoCampo(d, "contato")},
                                   {"Qtde", 606, 60, core::NumeroCampo(d, "qtde", "###,##0"), true}});
    TotaisExame(*this, *QRBand1, QStringLiteral("Total de livros (utilizando preço da nota emitida)"), -1, 200, 586, 650,
                "TotGeral");
}

} // namespace nvx::consignment
