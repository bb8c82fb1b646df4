#include "invoicing/consulta/registroconsulta.h"
#include "core/bib/bib_nomes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "invoicing/not_authorised/carreganfe.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "platform/base/formats.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace nvx::invoicing {

namespace {

using core::DM;

// The viewer of a not-authorised note, over the buffers its loading filled.
void VisualizaNaoAutorizada(const CarregaNFe& c)
{
    db::DataSet& ctr = DM->AuxCtr;
    auto valor = [&](const char* campo) { return ctr[QString::fromLatin1(campo)].asFloat(); };
    auto moeda = [&](const char* campo) { return formatMoney(valor(campo)); };
    TFrmVisPed v;
    const QString op = ctr[QStringLiteral("OP")].asString().trimmed();
    v.vOP = op;
    v.lblOP->setText(Bib::NomeOperacao(op, QString(), QString::number(c.Nota.nf), 0));
    v.LblNPed->setText(QString::number(c.Nota.nped));
    v.lblData->setText(ctr[QStringLiteral("DTPED")].asDateTime().date().toString(QStringLiteral("dd/MM/yy")));
    v.LblHora->setText(ctr[QStringLiteral("HORA")].asString().trimmed());
    v.LblNF->setText(c.Nota.nf > 0 ? QString::number(c.Nota.nf) : QString());
    v.LblSerie->setText(c.Nota.serie);
    v.LblTpnf->setText(c.Nota.tpnf);
    v.LblNatOp->setText(c.Nota.natop);
    v.LblEmissao->setText(c.Nota.dtemissao.toString(QStringLiteral("dd/MM/yyyy")));
    v.LblStatusNF->setText(QStringLiteral("NF NÃO AUTORIZADA!"));
    v.LblStatusNF->show();
    v.TQtde->setText(QString::number(ctr[QStringLiteral("QTDE")].asInteger()));
    v.TProd->setText(moeda("TOTALPROD"));
    v.TDesconto->setText(moeda("TOTALDESC"));
    v.TBaseICMS->setText(moeda("BASEICMS"));
    v.TICMS->setText(moeda("VLICMS"));
    v.TBaseST->setText(moeda("BASEICMSST"));
    v.TST->setText(moeda("VLICMSST"));
    v.TIPI->setText(moeda("VLIPI"));
    v.TFrete->setText(moeda("VLFRETE"));
    v.TSeg->setText(moeda("VLSEG"));
    v.vOutros = valor("VLACESS") + valor("VLSEG") + valor("VLFRETE");
    v.TOutros->setText(formatMoney(v.vOutros));
    v.TotalNF = valor("TOTALNF");
    v.TNF->setText(formatMoney(v.TotalNF));
    v.Transp = ctr[QStringLiteral("TRANSP")].asString().trimmed();
    if (!c.Aluno.isEmpty()) {
        v.TitEntrega->setText(QStringLiteral("Aluno:"));
        v.LblEntrega->setText(c.Aluno);
    } else {
        v.LblEntrega->setText(c.Entrega);
    }
    v.Memo->setPlainText(c.Memo.join(QLatin1Char('\n')));
    DM->AuxPed.first();
    v.showModal();
}

} // namespace

void registraTelasConsulta()
{
    servicosNaoAutorizadas().VisualizaPedido = VisualizaNaoAutorizada;
}

} // namespace nvx::invoicing
