/*
 * Ties the consult's screens to the names and hooks by which other modules open them. Two routes
 * lead to the order viewer: one takes a loaded note and computes the labels from it, the other
 * takes a list of ready settings and applies them one by one. Both read the items from the shared
 * buffer DM->AuxPed, which must be filled before the viewer opens. registraTelasConsulta has to
 * run before a screen asks for any of these names.
 */
#include "invoicing/consulta/registroconsulta.h"
#include "core/bib/bib_nomes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "invoicing/consulta/tfrmcnf.h"
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "invoicing/not_authorised/carreganfe.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVariantMap>

namespace nvx::invoicing {

namespace {

using core::DM;

// The viewer of a not-authorised note, over the buffers its loading filled.
void VisualizaNaoAutorizada(const CarregaNFe& c)
{
    // The header comes from DM->AuxCtr and the items from DM->AuxPed, while number, series and
    // dates come from c.Nota; all three must belong to the same order.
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
    // A note without a number shows an empty label, not 0.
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
    // Freight and insurance have labels of their own and are counted here again: accessory 3,
    // insurance 2 and freight 5 show as 10,00.
    v.vOutros = valor("VLACESS") + valor("VLSEG") + valor("VLFRETE");
    v.TOutros->setText(formatMoney(v.vOutros));
    v.TotalNF = valor("TOTALNF");
    v.TNF->setText(formatMoney(v.TotalNF));
    v.Transp = ctr[QStringLiteral("TRANSP")].asString().trimmed();
    // A student takes the place of the delivery address and changes the title with it; without one
    // the title stays as the form set it.
    if (!c.Aluno.isEmpty()) {
        v.TitEntrega->setText(QStringLiteral("Aluno:"));
        v.LblEntrega->setText(c.Aluno);
    } else {
        v.LblEntrega->setText(c.Entrega);
    }
    v.Memo->setPlainText(c.Memo.join(QLatin1Char('\n')));
    // Rewinds the shared buffer, whose cursor may stand anywhere after the loading.
    DM->AuxPed.first();
    v.showModal();
}

// The viewer opened by name by a screen that filled the item buffer and the party
// row: the labels by their captions, the memo by its text, the public fields, and
// "BtnImpClick()" to print without showing it.
void AbreVisualizador(const core::PresetTela& preset)
{
    TFrmVisPed v;
    bool imprimir = false;
    // A setting with a component goes to that component; one without names a property of the
    // viewer. An unknown property name is passed over silently, so a misspelt one leaves the
    // default in place.
    for (const core::Ajuste& a : preset.ajustes) {
        if (!a.componente.isEmpty()) {
            if (a.componente == QLatin1String("Memo"))
                v.Memo->setPlainText(a.valor.toString());
            else
                core::AplicaAjusteComponente(v, a);
        } else if (a.propriedade == QLatin1String("BtnImpClick()")) {
            // Only noted here: printing has to wait until all settings are applied, wherever this
            // entry stands in the list.
            imprimir = true;
        } else if (a.propriedade == QLatin1String("vOutros")) {
            v.vOutros = a.valor.toDouble();
        } else if (a.propriedade == QLatin1String("TotalNF")) {
            v.TotalNF = a.valor.toDouble();
        } else if (a.propriedade == QLatin1String("Transp")) {
            v.Transp = a.valor.toString();
        } else if (a.propriedade == QLatin1String("vOP")) {
            v.vOP = a.valor.toString();
        }
    }
    DM->AuxPed.first();
    if (imprimir)
        v.BtnImpClick();
    else
        v.showModal();
}

} // namespace

void registraTelasConsulta()
{
    // The not-authorised list calls through this hook, so it needs no knowledge of the viewer's
    // class.
    servicosNaoAutorizadas().VisualizaPedido = VisualizaNaoAutorizada;
    core::registraTela(QStringLiteral("TFrmVisPed"), AbreVisualizador);
    core::registraTela(QStringLiteral("TFrmCNF"), [](const core::PresetTela&) {
        TFrmCNF f;
        f.showModal();
    });
    // The earlier order whose items the order screen copies: its movement table and number.
    core::registraEscolha(QStringLiteral("TFrmCopiaPedido"), [](const core::PresetTela&, QWidget* parent) {
        TFrmCopiaPedido f(parent);
        // Cancelling, or closing without an order, gives an empty map, in which the caller finds
        // neither TABELA nor NPED.
        if (f.showModal() != ui::mrOk || f.NPed <= 0)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("TABELA"), f.vNomeArq}, {QStringLiteral("NPED"), f.NPed}};
    });
    core::registraTela(QStringLiteral("TFrmStatusNFe"), [](const core::PresetTela&) {
        TFrmStatusNFe f;
        f.showModal();
    });
}

} // namespace nvx::invoicing
