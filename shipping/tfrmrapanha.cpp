/*
 * Builds the picking list grouped by CLIFORN and works out the heading of each group while
 * printing. The constructor gives the layout the addresses of TextoCliente and TextoEndereco; the
 * group header's beforePrint then refills both through GrupoBeforePrint. Nothing here sorts the
 * rows, so their order is the caller's, and the dataset must outlive the form.
 */
#include "shipping/tfrmrapanha.h"
#include "core/bib/bib_codigos.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioseparacao.h"

#include <QSqlQuery>

namespace nvx::shipping {

using core::DM;
using report::ReportContext;


TFrmRApanha::TFrmRApanha(db::DataSet& itens, QWidget* parent) : TFrmModRel(parent), itens_(itens)
{
    setObjectName(QStringLiteral("FrmRApanha"));
    QR.title = QStringLiteral("Itens a Separar por Cliente");
    QR.margins = {12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio};
    TituloSeparacao(*this, QR.title);
    QR.setData(&itens);
    db::DataSet* ds = &itens;
    auto& g = QR.addGroup(QStringLiteral("CLIFORN"), 58, 20);
    // The texts must be refilled before the header is drawn, or it would show those of the
    // previous group.
    g.header->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        GrupoBeforePrint();
        return true;
    };
    LinhasGrupoSeparacao(*g.header, &TextoCliente, QStringLiteral("Endereco"), QStringLiteral("Endereço: "),
                         &TextoEndereco);
    ColunasSeparacao(*this, *g.header, 42,
                     {{"Editora", 0, 60, TextoCampo(ds, "SHORTN")},
                      {"Pedido", 62, 50, TextoCampo(ds, "NPED"), true},
                      {"Data", 118, 70, DataCampo(ds, "DTPED")},
                      {"Código", 190, 55, TextoCampo(ds, "NBOOK")},
                      {"ISBN/C.Barra", 247, 100, TextoCampo(ds, "ISBN")},
                      {"Descrição", 349, 300, TextoCampo(ds, "TITLE")},
                      {"Qtde", 650, 50, InteiroCampo(ds, "QTDE"), true}});
    TotalGrupoSeparacao(*this, g);
}

void TFrmRApanha::GrupoBeforePrint()
{
    // The address is cleared first because the stock, a branch and an unknown code all leave it
    // unset, and the last customer's address would otherwise stay.
    const QString codigo = itens_[QStringLiteral("CLIFORN")].asString().trimmed();
    TextoEndereco.clear();
    if (codigo == QLatin1String("999999")) {
        TextoCliente = QStringLiteral("ESTOQUE");
        return;
    }
    // The same code is looked up under type X for a branch and C for a customer, so the type has
    // to follow the code. A code with no row prints as the code and a dash, without name or
    // address.
    const bool filial = Bib::CodigoDeFilial(codigo);
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select nome, endereco, num, complemento, cidade, estado, cep from cliforn "
                       "where codigo = ? and tipo = ?"),
        {codigo, filial ? QStringLiteral("X") : QStringLiteral("C")});
    const bool achou = q.next();
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    TextoCliente = codigo + QStringLiteral(" - ") + (achou ? t(0) : QString());
    if (achou && !filial)
        TextoEndereco = t(1) + QLatin1Char(' ') + t(2) + QLatin1Char(' ') + t(3) + QStringLiteral(" - ") + t(4) +
                        QLatin1Char(' ') + t(5) + QStringLiteral(" CEP: ") + t(6);
    // Only after the last t() call, since t reads the values from the query's current row.
    q.finish();
}

} // namespace nvx::shipping
