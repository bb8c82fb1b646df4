#include "orders/reservas/tfrmrlvped.h"
#include "catalog/colunasrelatorio.h"
#include "core/bib/bib_produtos.h"
#include "orders/camposrelatorio.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::ReportContext;

TFrmRLvPed::TFrmRLvPed(db::DataSet& ped, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRLvPed"));
    setWindowTitle(QStringLiteral("Livros Pedidos"));
    IniciaRelatorioItens(*this, titulo, ped, tit);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 50}, {"editora", "Editora", 54, 60}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {118, 2, 380, 18}, nvx::u8("Descrição")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("Descricao"), {118, 2, 380, 18}, [](const ReportContext& c) {
        const auto campo = [&c](const char* nome) { return c.data->fieldByName(QLatin1String(nome)).asString().trimmed(); };
        return QVariant(Bib::ValorExpressaoDescricao(campo("title"), campo("author"), campo("edition")));
    });
    catalog::AdicionaColunas(*this, {{"filial", "Fil", 502, 30}, {"nped", "Pedido", 536, 50}, {"dtped", "Data", 590, 64},
                                     {"qtde", "Qtde", 658, 56, 0}});
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    // By party, its code and name in the key so that the footer still names the party it closes.
    auto& g = QR.addGroup(
        [](const ReportContext& c) {
            return QVariant(c.data->fieldByName(QStringLiteral("cliforn")).asString().trimmed() + QChar(0x1f)
                            + c.data->fieldByName(QStringLiteral("nome")).asString().trimmed());
        },
        40, 22);
    const auto linha = [&g](const char* nome, const char* rotulo, qreal y, std::initializer_list<const char*> campos) {
        g.header->addLabel(QStringLiteral("Lbl") + QLatin1String(nome), {0, y, 76, 18}, QLatin1String(rotulo)).font.setBold(true);
        const std::vector<const char*> lista(campos);
        g.header->addText(QLatin1String(nome), {80, y, 600, 18}, [lista](const ReportContext& c) {
            QStringList partes;
            for (const char* campo : lista)
                partes << c.data->fieldByName(QLatin1String(campo)).asString().trimmed();
            return QVariant(partes.join(QLatin1Char(' ')));
        }).font.setBold(true);
    };
    linha("Fornecedor", "Fornecedor:", 2, {"cliforn", "nome"});
    linha("Contato", "Contato:", 20, {"contato", "telcom"});
    const auto soma = [this](report::ReportBand& banda, const QString& nome, int grupo) {
        auto& t = banda.addText(nome, {614, 2, 100, 18}, QR.totalValue(QR.addTotal(QStringLiteral("qtde"), grupo)));
        t.decimals = 0;
        t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        t.font.setBold(true);
    };
    g.footer->addLabel(QStringLiteral("LblTotalForn"), {200, 2, 130, 18}, QStringLiteral("Total do Fornecedor:")).font.setBold(true);
    g.footer->addText(QStringLiteral("TotalFornNome"), {334, 2, 276, 18}, [](const ReportContext& c) {
        return QVariant(c.groupKeys.value(0).toString().section(QChar(0x1f), 1));
    }).font.setBold(true);
    soma(*g.footer, QStringLiteral("TotalForn"), 0);
    QRBand1->addLabel(QStringLiteral("LblTotal"), {200, 2, 200, 18}, QStringLiteral("Total pedido:")).font.setBold(true);
    soma(*QRBand1, QStringLiteral("Total"), -1);
}

} // namespace nvx::orders
