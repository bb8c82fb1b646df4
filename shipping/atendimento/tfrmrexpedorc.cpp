/*
 * Builds two printed picking lists over a queue dataset, one grouped by customer and the other by
 * publisher. Each constructor applies the shared page setup, adds one group, lays out the columns
 * and the group total, and hooks the group header's beforePrint. That hook refills the form's text
 * members from the queue's current row, while the header elements were given the addresses of
 * those members. The form and the dataset must therefore both outlive the printing.
 */
#include "shipping/atendimento/tfrmrexpedorc.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/atendimento/enderecoparte.h"
#include "shipping/relatorioseparacao.h"

namespace nvx::shipping::atendimento {

using core::DM;
using report::ReportContext;

namespace {

void preparaRelatorioFila(core::TFrmModRel& r, db::DataSet& fila)
{
    r.setWindowTitle(QStringLiteral("Atendimento de Orçamentos"));
    r.QR.title = QStringLiteral("Atendimento de Orçamentos");
    r.QR.margins = {12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio};
    TituloSeparacao(r, QStringLiteral("Itens a Separar"));
    r.QR.setData(&fila);
}

} // namespace

TFrmRExpedOrc::TFrmRExpedOrc(db::DataSet& fila, QWidget* parent) : TFrmModRel(parent), fila_(fila)
{
    setObjectName(QStringLiteral("FrmRExpedOrc"));
    preparaRelatorioFila(*this, fila);
    db::DataSet* ds = &fila;
    auto& g = QR.addGroup(QStringLiteral("CLIFORN"), 58, 20);
    g.header->newPage = true;
    // The header received addresses, not values, so both texts have to be rewritten here for each
    // group; otherwise it would print them blank or left over from the preceding customer.
    g.header->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        GrupoBeforePrint();
        return true;
    };
    LinhasGrupoSeparacao(*g.header, &TextoCliente, QStringLiteral("Endereco"), QStringLiteral("Endereço: "),
                         &TextoEndereco);
    // Each entry gives title, left edge and width: Editora covers 0 to 55, Pedido starts at 57,
    // and Qtde ends at 652 + 48 = 700. Widening one column means shifting its neighbours to stay
    // within 700.
    ColunasSeparacao(*this, *g.header, 42,
                     {{"Editora", 0, 55, TextoCampo(ds, "SHORTN")},
                      {"Pedido", 57, 50, TextoCampo(ds, "NPED"), true},
                      {"Data", 112, 66, DataCampo(ds, "DTPED")},
                      {"Código", 180, 52, TextoCampo(ds, "NBOOK")},
                      {"Local", 234, 44, TextoCampo(ds, "LOCEST")},
                      {"ISBN/C.Barra", 280, 96, TextoCampo(ds, "ISBN")},
                      {"Descrição", 378, 272, TextoCampo(ds, "TITLE")},
                      {"Qtde", 652, 48, InteiroCampo(ds, "QTDE"), true}});
    TotalGrupoSeparacao(*this, g);
}

void TFrmRExpedOrc::GrupoBeforePrint()
{
    const QString codigo = fila_[QStringLiteral("CLIFORN")].asString().trimmed();
    const EnderecoParte e =
        LeEnderecoParte(DM->connection(), codigo, fila_[QStringLiteral("ENTREGA")].asInteger(), QStringLiteral("C"));
    // Code 123 with name N and contact C gives "123 - N / C"; without a contact it stays "123 -
    // N".
    TextoCliente = codigo + QStringLiteral(" - ") + e.nome;
    if (!e.contato.isEmpty())
        TextoCliente += QStringLiteral(" / ") + e.contato;
    // An address that was not found empties the text, so the preceding customer's address cannot
    // remain in this header.
    TextoEndereco = e.achou ? e.linha() : QString();
}

TFrmREdTit::TFrmREdTit(db::DataSet& fila, QWidget* parent) : TFrmModRel(parent), fila_(fila)
{
    setObjectName(QStringLiteral("FrmREdTit"));
    preparaRelatorioFila(*this, fila);
    db::DataSet* ds = &fila;
    auto& g = QR.addGroup(QStringLiteral("PUBLISHER"), 40, 20);
    g.header->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        GrupoBeforePrint();
        return true;
    };
    TextoGrupoSeparacao(*g.header, QStringLiteral("Editora"), 2, QStringLiteral("Editora: "), &TextoEditora);
    g.header->add(report::ReportElement::Kind::Line, QStringLiteral("Linha"), {0, 21, 700, 1});
    // These columns also end at 700, the width of the rule above them; with no Local column,
    // Descrição gets 300.
    ColunasSeparacao(*this, *g.header, 24,
                     {{"Editora", 0, 60, TextoCampo(ds, "SHORTN")},
                      {"Pedido", 62, 50, TextoCampo(ds, "NPED"), true},
                      {"Data", 118, 70, DataCampo(ds, "DTPED")},
                      {"Código", 190, 55, TextoCampo(ds, "NBOOK")},
                      {"ISBN/C.Barra", 247, 100, TextoCampo(ds, "ISBN")},
                      {"Descrição", 349, 300, TextoCampo(ds, "TITLE")},
                      {"Qtde", 650, 50, InteiroCampo(ds, "QTDE"), true}});
    TotalGrupoSeparacao(*this, g);
}

void TFrmREdTit::GrupoBeforePrint()
{
    const QString codigo = fila_[QStringLiteral("PUBLISHER")].asString().trimmed();
    TextoEditora = codigo + QStringLiteral(" - ") + Bib::NomeCliforn(codigo, QStringLiteral("F"));
}

} // namespace nvx::shipping::atendimento
