/*
 * Prints a product list in one of two layouts: a single price, or "De:" and "Por:" prices for
 * promotions. Both fill the same text dataset, including both prices, and differ only in object
 * name, columns and legend. The constructor without the flag simply delegates to the other with
 * `false`.
 */
#include "cash/tfrmrlista.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRLista::TFrmRLista(const std::vector<ProdutoLista>& produtos, QWidget* parent) : TFrmRLista(produtos, false, parent)
{
}

TFrmRLista::TFrmRLista(const std::vector<ProdutoLista>& produtos, bool promocao, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(promocao ? QStringLiteral("FrmRListaP") : QStringLiteral("FrmRLista"));
    setWindowTitle(QStringLiteral("Listagem de Produtos"));
    for (const char* c : {"NBOOK", "ISBN1", "SHORTN", "DESCRICAO", "STATCD", "ANO", "LISTA", "VALOR"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // Built once, outside the loop, and applied to both prices of every product.
    const Bib::FormatoNumero preco("###,##0.00");
    for (const ProdutoLista& p : produtos)
        linhas_.appendTexts({p.nbook, p.isbn, p.editora, Bib::ValorExpressaoDescricao(p.titulo, p.autor, p.edicao),
                             p.statcd, p.ano, preco(p.lista), preco(p.preco)});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &titulo);
    db::DataSet* ds = &linhas_;
    // The promotion takes 80 from the description to make room for a second price, and shifts "St"
    // and "Ano" left by as much. Both layouts end at 716: 642 + 74 and 646 + 70. The decimals in
    // the conditional values matter: inside braces, an int that is not a constant cannot be
    // narrowed to a floating-point member.
    std::vector<ColunaLista> colunas = {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                                        {"ISBN", 48, 92, TextoDoCampo(ds, "ISBN1")},
                                        {"Editora", 142, 70, TextoDoCampo(ds, "SHORTN")},
                                        {"Descrição", 214, promocao ? 290.0 : 370.0, TextoDoCampo(ds, "DESCRICAO")},
                                        {"St", promocao ? 506.0 : 586.0, 20, TextoDoCampo(ds, "STATCD")},
                                        {"Ano", promocao ? 528.0 : 608.0, 36, TextoDoCampo(ds, "ANO")}};
    if (promocao) {
        // Only here is LISTA shown; the normal layout prints VALOR alone.
        colunas.push_back({"De:", 566, 74, TextoDoCampo(ds, "LISTA"), true});
        colunas.push_back({"Por:", 642, 74, TextoDoCampo(ds, "VALOR"), true});
    } else {
        colunas.push_back({"Preço R$", 646, 70, TextoDoCampo(ds, "VALOR"), true});
    }
    ColunasLista(*this, *DetailBand1, colunas);
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 100, 18}, QStringLiteral("Qtde de ítens:  ")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("Qtde"), {102, 3, 80, 18}, QString::number(produtos.size())).font.setBold(true);
    // The element is added in both layouts, with an empty text for promotions, and the band keeps
    // its height of 46 either way.
    QRBand1->addLabel(QStringLiteral("Legenda"), {0, 24, 716, 18},
                      promocao ? QString()
                               : QStringLiteral("Status: A - No Prelo  X - Esgotado, fora de Catálogo   D - Esgotado "
                                                "temporariamente na Editora"));
    QRBand1->height = 46;
}

} // namespace nvx::cash
