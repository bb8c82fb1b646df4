/*
 * Joins the XML import dialogs to the screens that need them, which reach them by registered name
 * or through a shared service instead of creating them. The registration function has to run
 * first: it stores three pick dialogs in the core registry and puts the item review into the
 * header services. Each pick builds its dialog from the caller's preset, shows it modally and
 * answers with a map, empty when the user gives up. Two of the picks take their answer from the
 * current row of the shared PesqLv query, so that row must still be in place when the dialog
 * closes.
 */
#include "invoicing/xml_import/registroimportacaoxml.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/xml_import/tfrmdivpct.h"
#include "invoicing/xml_import/tfrmimpxmldev.h"
#include "invoicing/xml_import/tfrmpesqxml.h"
#include "invoicing/xml_import/tfrmxmldupl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace nvx::invoicing {

bool RevisaItensXML(const RevisaoItensXML& r, const nfe::TNFe* nfe, QWidget* parent)
{
    // Held through the base type so that one block fills both variants; the screen is destroyed on
    // return even when it has a parent.
    std::unique_ptr<TFrmImpXML> f(r.devolucao ? new TFrmImpXMLDev(parent) : new TFrmImpXML(parent));
    f->vCF = r.cf;
    f->vFJ = r.fj;
    f->vUF = r.uf;
    f->vOP = r.vOP;
    f->vTipoUtilizacao = r.tipoUtilizacao;
    f->Contribuinte = r.contribuinte;
    f->NFe = nfe;
    f->LblOperacao->setText(r.operacao);
    f->LblCliente->setText(r.cliente);
    f->LblEndereco->setText(r.endereco);
    f->LblContato->setText(r.contato);
    f->LblCGC->setText(r.cgc);
    f->LblNF->setText(r.nf + QStringLiteral("  ") + r.valorNF);
    f->LblValorNF->clear();
    // The return variant keeps the button states it set up itself; the caller's three flags apply
    // to the ordinary import only.
    if (!r.devolucao) {
        f->BtnSubst->setEnabled(r.substituir);
        f->BtnDiv->setEnabled(r.dividir);
        f->BtnVis->setEnabled(r.cadastrar);
    }
    return f->showModal() == ui::mrOk;
}

namespace {

// The incoming line's labels from the preset: "Descricao", "CodFornecedor", "Qtde", "Preco".
void preencheLinha(RotulosLinhaXML& linha, const core::PresetTela& p)
{
    // Qtde and Preco become 0 when the preset's value does not convert to a number.
    linha.Preenche(p.valor(QString(), QStringLiteral("Descricao")).toString(),
                   p.valor(QString(), QStringLiteral("CodFornecedor")).toString(),
                   p.valor(QString(), QStringLiteral("Qtde")).toInt(), p.valor(QString(), QStringLiteral("Preco")).toDouble());
}

// The caller's own texts over the line's: the screen's "Caption" and any component
// preset (the four labels of another import's line).
void aplicaAjustes(QWidget& f, const core::PresetTela& p)
{
    // Runs after preencheLinha so that the caller's texts win. Entries without a component other
    // than Caption, such as Descricao, are passed over here.
    for (const core::Ajuste& a : p.ajustes) {
        if (!a.componente.isEmpty())
            core::AplicaAjusteComponente(f, a);
        else if (a.propriedade == QLatin1String("Caption"))
            f.setWindowTitle(a.valor.toString());
    }
}

QVariantMap produtoEscolhido()
{
    db::Query& p = core::DM->PesqLv;
    return QVariantMap{{QStringLiteral("nbook"), p[QStringLiteral("nbook")].asString().trimmed()},
                       {QStringLiteral("author"), p[QStringLiteral("author")].asString().trimmed()},
                       {QStringLiteral("title"), p[QStringLiteral("title")].asString().trimmed()}};
}

} // namespace

void registraTelasImportacaoXML(std::function<const nfe::TNFe*()> documento)
{
    // The pick dialogs for the imports of other screens: the product searched for a
    // line (the title prefilled with the line's description), the registration chosen
    // among those the caller opened in PesqLv, the divisor of a box.
    core::registraEscolha(QStringLiteral("TFrmPesqXML"), [](const core::PresetTela& p, QWidget* parent) {
        TFrmPesqXML f(parent);
        preencheLinha(f.Linha, p);
        f.EdtTit->setText(p.valor(QString(), QStringLiteral("Descricao")).toString());
        aplicaAjustes(f, p);
        return f.showModal() == ui::mrOk ? produtoEscolhido() : QVariantMap();
    });
    core::registraEscolha(QStringLiteral("TfrmXMLDupl"), [](const core::PresetTela& p, QWidget* parent) {
        TfrmXMLDupl f(parent);
        preencheLinha(f.Linha, p);
        aplicaAjustes(f, p);
        // An OK over an empty PesqLv counts as giving up, since there is no row to read.
        return f.showModal() == ui::mrOk && !core::DM->PesqLv.isEmpty() ? produtoEscolhido() : QVariantMap();
    });
    core::registraEscolha(QStringLiteral("TFrmDivPct"), [](const core::PresetTela& p, QWidget* parent) {
        TFrmDivPct f(parent);
        // Each label finds its text under its own object name, so renaming one in the form breaks
        // its link to the callers' presets.
        for (QLabel* l : {f.Titulo, f.LblPrunit, f.LblQtde, f.LblDesc, f.LblValor, f.InfAdicional})
            l->setText(p.valor(l->objectName(), QStringLiteral("Caption")).toString());
        return f.showModal() == ui::mrOk ? QVariantMap{{QStringLiteral("Divisor"), f.DBQtde->value()}} : QVariantMap();
    });

    // The provider is called at every review, not once here, so each review gets the document
    // current at that moment, or null when no provider was given.
    servicosCabecalho().RevisaItensXML = [documento = std::move(documento)](const RevisaoItensXML& r) {
        return RevisaItensXML(r, documento ? documento() : nullptr);
    };
}

} // namespace nvx::invoicing
