#include "cash/tfrmrvdprod.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

QString valorProduto(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

QString chaveEditora(const LinhaVendaProduto& l)
{
    return l.editora + QLatin1Char('|') + l.nomeEditora;
}

} // namespace

TFrmRVdProd::TFrmRVdProd(const VendasProduto& vendas, QWidget* parent) : TFrmRVdProd(vendas, true, parent) {}

TFrmRVdProd::TFrmRVdProd(const VendasProduto& vendas, bool comEstoque, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdProd"));
    setWindowTitle(QStringLiteral("Vendas por Produto"));
    linhas_.addField(QStringLiteral("GRUPO"), db::FieldType::String, 200);
    for (const char* c : {"PUBLISHER", "NOME", "NBOOK", "ISBN1", "DESCRICAO", "DISP", "QTDE", "VDLISTA", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaVendaProduto& l : vendas.linhas) {
        linhas_.appendRecord({chaveEditora(l), l.editora, l.nomeEditora, l.nbook, l.isbn,
                              comEstoque ? Bib::ValorExpressaoDescricao(l.titulo, l.autor, l.edicao)
                                         : QString(l.autor + QStringLiteral(" - ") + l.titulo),
                              Bib::FormataNumero("####0", l.disp), Bib::FormataNumero("###,##0", l.qtde),
                              valorProduto(l.vdLista), valorProduto(l.vendas)});
        Soma& s = porEditora_[chaveEditora(l)];
        s.qtde += l.qtde;
        s.lista += l.vdLista;
        s.vendas += l.vendas;
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    std::vector<ColunaLista> colunas = {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                                        {"ISBN", 48, 92, TextoDoCampo(ds, "ISBN1")},
                                        {"Descrição", 142, comEstoque ? 262.0 : 304.0, TextoDoCampo(ds, "DESCRICAO")},
                                        {"Disp", 406, 40, TextoDoCampo(ds, "DISP"), true},
                                        {"Qtde", 448, 54, TextoDoCampo(ds, "QTDE"), true},
                                        {"Valor Lista", 504, 104, TextoDoCampo(ds, "VDLISTA"), true},
                                        {"Valor Venda", 610, 108, TextoDoCampo(ds, "VENDAS"), true}};
    if (!comEstoque)
        colunas.erase(colunas.begin() + 3);
    ColunasLista(*this, *DetailBand1, colunas);

    const auto negrito = [](report::ReportBand& b, const QString& nome, const QRectF& r, report::ReportElement::ValueFn v,
                            bool direita = false) {
        auto& e = b.addText(nome, r, std::move(v));
        e.font.setBold(true);
        if (direita)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    const auto fixo = [](const QString& t) { return [t](const ReportContext&) { return QVariant(t); }; };

    // The publisher's heading and totals.
    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 22, 22);
    negrito(*g.header, QStringLiteral("LblEditora"), {0, 3, 50, 18}, fixo(QStringLiteral("Editora:")));
    negrito(*g.header, QStringLiteral("PUBLISHER"), {52, 3, 60, 18}, TextoDoCampo(ds, "PUBLISHER"));
    negrito(*g.header, QStringLiteral("NOME"), {114, 3, 400, 18}, TextoDoCampo(ds, "NOME"));
    const auto doGrupo = [this](const ReportContext& ctx) -> const Soma& {
        return porEditora_[ctx.groupKeys.value(0).toString()];
    };
    negrito(*g.footer, QStringLiteral("LblTotEd"), {142, 2, 200, 18}, fixo(QStringLiteral("Total da Editora")));
    negrito(*g.footer, QStringLiteral("QtEd"), {448, 2, 54, 18},
            [doGrupo](const ReportContext& c) { return QVariant(Bib::FormataNumero("###,##0", doGrupo(c).qtde)); }, true);
    negrito(*g.footer, QStringLiteral("ListaEd"), {504, 2, 104, 18},
            [doGrupo](const ReportContext& c) { return QVariant(valorProduto(doGrupo(c).lista)); }, true);
    negrito(*g.footer, QStringLiteral("VendasEd"), {610, 2, 108, 18},
            [doGrupo](const ReportContext& c) { return QVariant(valorProduto(doGrupo(c).vendas)); }, true);

    // The summary, summed as money.
    const Currency lista = vendas.somaLista(), vendido = vendas.somaVendas();
    const struct {
        const char* rotulo;
        QString qtde, lista, valor;
    } totais[] = {
        {"Totais:", Bib::FormataNumero("###,##0", vendas.somaQtde()), valorProduto(lista), valorProduto(vendido)},
        {"Desconto concedido:", QString(), valorProduto(lista - vendido),
         Bib::FormataNumero("##0.00", vendas.percentualDesconto()) + QLatin1Char('%')},
        {"Valor Frete/IPI/Outros:", QString(), QString(), vendas.outros ? valorProduto(*vendas.outros) : QString()},
        {"Vendas do Período:", QString(), QString(), valorProduto(vendas.vendasDoPeriodo())},
    };
    qreal y = 3;
    int i = 0;
    for (const auto& t : totais) {
        ++i;
        negrito(*QRBand1, QStringLiteral("LblTot%1").arg(i), {250, y, 190, 18}, fixo(QString::fromUtf8(t.rotulo)));
        negrito(*QRBand1, QStringLiteral("QtTot%1").arg(i), {448, y, 54, 18}, fixo(t.qtde), true);
        negrito(*QRBand1, QStringLiteral("LsTot%1").arg(i), {504, y, 104, 18}, fixo(t.lista), true);
        negrito(*QRBand1, QStringLiteral("VlTot%1").arg(i), {610, y, 108, 18}, fixo(t.valor), true);
        y += 20;
    }
    QRBand1->height = y + 4;
}

} // namespace nvx::cash
