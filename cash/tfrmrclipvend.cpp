/*
 * Turns the customer list into text rows in an in-memory dataset, then lays out columns that read
 * that dataset by field name. All the work happens in the constructor, and the vector is not
 * needed once it returns. The report and the columns keep pointers to `linhas_`, which is why it
 * is a member that lives as long as the form.
 */
#include "cash/tfrmrclipvend.h"
#include "cash/relatoriolista.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRClipVend::TFrmRClipVend(const std::vector<ClienteVendedor>& clientes, bool comEndereco, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRClipVend"));
    setWindowTitle(QStringLiteral("Clientes por Vendedor"));
    for (const char* c : {"CODIGO", "NOME", "CONTATO", "TELRES", "ULTORC", "ULTVENDA", "ENDERECO"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // An invalid date gives an empty cell.
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // The texts follow the order of the addField loop above; a new field must go in the same place
    // in both.
    for (const ClienteVendedor& c : clientes)
        linhas_.appendTexts({c.codigo, c.nome, c.contato, c.telres, data(c.ultOrc), data(c.ultVenda), c.linhaEndereco()});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 60, TextoDoCampo(ds, "CODIGO")},
                  {"Nome", 62, 230, TextoDoCampo(ds, "NOME")},
                  {"Contato", 294, 130, TextoDoCampo(ds, "CONTATO")},
                  {"Telefone", 426, 110, TextoDoCampo(ds, "TELRES")},
                  {"UltOrc", 538, 80, TextoDoCampo(ds, "ULTORC")},
                  {"UltVenda", 620, 80, TextoDoCampo(ds, "ULTVENDA")}});
    auto& endereco = DetailBand1->addText(QStringLiteral("Endereco"), {62, 21, 640, 18}, TextoDoCampo(ds, "ENDERECO"));
    // The address sits at y 21, right under the first line. Hiding it must go with the lower band
    // of 21, or a blank line would follow each customer.
    endereco.visible = comEndereco;
    DetailBand1->height = comEndereco ? 42 : 21;
    QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 3, 50, 18}, QStringLiteral("Total:")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("Total"), {52, 3, 80, 18}, QString::number(clientes.size())).font.setBold(true);
}

} // namespace nvx::cash
