/*
 * Builds a one-supplier report of pending items, with the supplier's data in a title band of its
 * own and the company's data after the total. The supplier and company rows are read while the
 * constructor runs and end up as fixed texts. The item rows are read as the report prints, so
 * `lista` must outlive the report and keep its filter until then.
 */
#include "orders/reservas/tfrmrpendff.h"
#include "catalog/colunasrelatorio.h"
#include "core/bib/bib_produtos.h"
#include "orders/reservas/componentesreservas.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::BandKind;
using report::ReportContext;

namespace {

// The company's lines of "Dados Cadastrais:", with the delivery address when it has one.
QStringList dadosCadastrais(db::DataSet& e)
{
    const auto t = [&e](const char* c) { return textoLinha(e, c); };
    QStringList l{t("NOME"),
                  t("ENDERECO") + QLatin1Char(' ') + t("NUM") + QLatin1Char(' ') + t("COMPLEMENTO"),
                  t("CEP") + QLatin1Char(' ') + t("CIDADE") + QStringLiteral("  ") + t("ESTADO"),
                  QStringLiteral("CNPJ: ") + t("CGC") + QStringLiteral("  INSCR: ") + t("INSCR"),
                  QStringLiteral("Contato: ") + t("CONTATO") + QStringLiteral("  Tel: ") + t("TELRES") + QStringLiteral("  ")
                      + t("TELCOM") + QStringLiteral("  Fax: ") + t("FAX")};
    // An empty ENDE means no separate delivery address, and the block ends after the five lines
    // above. Otherwise a blank line, a heading and the address follow.
    if (!t("ENDE").isEmpty())
        l << QString() << nvx::u8("Endereço de Entrega:")
          << QStringLiteral("Contato: ") + t("CONTATOE") + QStringLiteral("  Tel: ") + t("TELE") << t("ENDE")
          << t("CEPE") + QLatin1Char(' ') + t("CIDE") + QLatin1Char(' ') + t("UFE");
    return l;
}

} // namespace

TFrmRPendFF::TFrmRPendFF(db::DataSet& lista, db::DataSet& fornecedor, db::DataSet& empresa, const QString& titulo,
                         QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRPendFF"));
    setWindowTitle(QStringLiteral("Livros Pedidos"));
    // The title and the data are set here directly, as this report does not use the
    // IniciaRelatorioItens helper that the other item reports call.
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 70);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20}, nvx::u8("Produtos solicitados e ainda não entregues"));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    // Reads the supplier's current row, which must already be the right one when the constructor
    // is called.
    const auto f = [&fornecedor](const char* c) { return textoLinha(fornecedor, c); };
    catalog::AdicionaLinha(t, QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor:"), f("NOME"), 0, 26, 600);
    catalog::AdicionaLinha(t, QStringLiteral("Contato"), QStringLiteral("Contato:"), f("CONTATO"), 0, 46, 150);
    catalog::AdicionaLinha(t, QStringLiteral("Tel"), QStringLiteral("Tel:"), f("TELCOM"), 250, 46, 120);
    catalog::AdicionaLinha(t, QStringLiteral("Fax"), QStringLiteral("Fax:"), f("FAX"), 470, 46, 120);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 50},
                                     {"isbn1", "ISBN", 54, 100},
                                     {"Editora", "Editora", 158, 60}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {222, 2, 330, 18}, nvx::u8("Descrição")).font.setBold(true);
    // The function below runs after the constructor has returned, so it keeps a pointer to the
    // caller's dataset and reads whichever row is current at that time.
    db::DataSet* ds = &lista;
    DetailBand1->addText(QStringLiteral("Descricao"), {222, 2, 330, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::MontaDescricao(textoLinha(*ds, "author"), textoLinha(*ds, "title"), textoLinha(*ds, "edition"),
                                            QString()));
    });
    catalog::AdicionaColunas(*this, {{"nped", "Pedido", 556, 50}, {"dtped", "Data", 610, 62}, {"qtde", "Qtde", 676, 40, 0}});
    QRBand1->height = 200;
    QRBand1->addLabel(QStringLiteral("LblTotal"), {520, 2, 150, 18}, QStringLiteral("Total pendente:")).font.setBold(true);
    // Uses the same left edge and width as the Qtde column (676 and 40), so the total stands right
    // under the quantities.
    auto& total = QRBand1->addText(QStringLiteral("Total"), {676, 2, 40, 18}, QR.totalValue(QR.addTotal(QStringLiteral("qtde"))));
    total.decimals = 0;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblDados"), {0, 24, 200, 18}, QStringLiteral("Dados Cadastrais:")).font.setBold(true);
    // The lines are stacked 16 apart, at 42, 58, 74 and so on, starting right below the heading,
    // which ends at 24 + 18 = 42. The counter n gives each label a name of its own, such as Dados0
    // and Dados1.
    qreal y = 42;
    int n = 0;
    for (const QString& linha : dadosCadastrais(empresa)) {
        QRBand1->addLabel(QStringLiteral("Dados%1").arg(n++), {0, y, 700, 16}, linha);
        y += 16;
    }
}

} // namespace nvx::orders
