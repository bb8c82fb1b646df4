#include "catalog/registrocatalogo.h"
#include "catalog/tfrmaudlvdupl.h"
#include "catalog/tfrmcadprod.h"
#include "catalog/tfrmcadtipoprod.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmcadev.h"
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmconserv.h"
#include "catalog/tfrmctdiraut.h"
#include "catalog/tfrmdolar.h"
#include "catalog/tfrmeditoras_ev.h"
#include "catalog/tfrmestantes.h"
#include "catalog/tfrmexpexcel.h"
#include "catalog/tfrmfichalv.h"
#include "catalog/tfrmimpaut.h"
#include "catalog/tfrmimpxlsusados.h"
#include "catalog/tfrmlvativo.h"
#include "catalog/tfrmlvdupl.h"
#include "catalog/tfrmpesq.h"
#include "catalog/tfrmpesqtit.h"
#include "catalog/tfrmvisproduto.h"
#include "core/sistema/tdm.h"
#include "platform/ui/form.h"
#include "core/forms/telas.h"
#include "core/principal/servicos.h"

namespace nvx::catalog {

namespace {

// In order mode each product added lands in the open order: its header totals, the
// totals shown and the save button follow.
void avisaPedido()
{
    nvx::core::servicosTelas().ItemIncluidoNoPedido();
}

} // namespace

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPesq"), [](const PresetTela& preset) {
        TFrmPesq f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.aposIncluir = avisaPedido;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCons"), [](const PresetTela& preset) {
        TFrmCons f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.vCF = preset.valor(QString(), QStringLiteral("vCF")).toString();
        f.MostraLista = preset.valor(QString(), QStringLiteral("MostraLista")).toBool();
        f.aposIncluir = avisaPedido;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmLvDupl"), [](const PresetTela&) {
        TFrmLvDupl f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmAudLvDupl"), [](const PresetTela&) {
        TFrmAudLvDupl f;
        f.showModal();
    });
    // The card for openers of other subsystems (the order item dialog): its message
    // and the captions of its labels as presets.
    nvx::core::registraTela(QStringLiteral("TFrmVisProduto"), [](const PresetTela& preset) {
        TextosFicha t;
        const auto texto = [&preset](const char* componente, const char* propriedade) {
            return preset.valor(QString::fromLatin1(componente), QString::fromLatin1(propriedade)).toString();
        };
        t.mensagem = texto("", "Mensagem");
        t.editora = texto("LblEditora", "Caption");
        t.espec = texto("LblSubj1", "Caption");
        t.status = texto("LblSt", "Caption");
        t.estoque = texto("LblEst", "Caption");
        t.preco = texto("LblPreco", "Caption");
        AbreFichaProduto(t);
    });
    // Opened empty by the main window, or on a product by the screens that name it:
    // its history is built and the reservations shown when it has any.
    nvx::core::registraTela(QStringLiteral("TFrmFichaLv"), [](const PresetTela& preset) {
        TFrmFichaLv f;
        const QString codigo = preset.valor(QStringLiteral("EdtCod"), QStringLiteral("Text")).toString().trimmed();
        if (!codigo.isEmpty())
            f.MostraProduto(codigo, preset.valor(QStringLiteral("EdtAutor"), QStringLiteral("Text")).toString(),
                            preset.valor(QStringLiteral("EdtTit"), QStringLiteral("Text")).toString());
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCadProd"), [](const PresetTela&) {
        TFrmCadProd f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCadTipoProd"), [](const PresetTela&) {
        TFrmCadTipoProd f;
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmCadTipoProd"),
                               [](const PresetTela&, QWidget* parent) { return TFrmCadTipoProd::Escolhe(parent); });
    nvx::core::registraTelaSimples<TFrmExpExcel>(QStringLiteral("TFrmExpExcel"));
    nvx::core::registraTelaSimples<TFrmDolar>(QStringLiteral("TFrmDolar"));
    nvx::core::registraTelaSimples<TFrmConserv>(QStringLiteral("TFrmConserv"));
    nvx::core::registraTelaSimples<TFrmEstantes>(QStringLiteral("TFrmEstantes"));
    nvx::core::registraTelaSimples<TFrmEditoras_EV>(QStringLiteral("TFrmEditoras_EV"));
    nvx::core::registraTelaSimples<TFrmLvAtivo>(QStringLiteral("TFrmLvAtivo"));
    nvx::core::registraTelaSimples<TFrmCadEV>(QStringLiteral("TFrmCadEV"));
    nvx::core::registraTelaSimples<TFrmImpXLSUsados>(QStringLiteral("TFrmImpXLSUsados"));
    nvx::core::registraTelaSimples<TFrmCtDirAut>(QStringLiteral("TFrmCtDirAut"));
    // The found-products list as a picker: the chosen product of DM->PesqLv.
    nvx::core::registraEscolha(QStringLiteral("TfrmPesqTit"), [](const PresetTela&, QWidget* parent) {
        TfrmPesqTit f(QString(), parent);
        if (f.showModal() != nvx::ui::mrOk)
            return QVariantMap();
        auto& p = nvx::core::DM->PesqLv;
        return QVariantMap{{QStringLiteral("nbook"), p[QStringLiteral("nbook")].asString()},
                           {QStringLiteral("author"), p[QStringLiteral("author")].asString()},
                           {QStringLiteral("title"), p[QStringLiteral("title")].asString()}};
    });
    // The product registry opened to register one new product ("SoIncluir") or to edit
    // the product of the item buffer's current row ("SoAlterar"), prefilled from that
    // row when importing a sender's items ("Importacao"): the saved product's code.
    nvx::core::registraEscolha(QStringLiteral("TFrmCadLv"), [](const PresetTela& preset, QWidget* parent) {
        TFrmCadLv cad(parent);
        cad.SoIncluir = preset.valor(QString(), QStringLiteral("SoIncluir")).toBool();
        cad.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
        cad.Importacao = preset.valor(QString(), QStringLiteral("Importacao")).toBool();
        cad.showModal();
        if (!cad.Selecionado || cad.vNbook.isEmpty())
            return QVariantMap();
        return QVariantMap{{QStringLiteral("nbook"), cad.vNbook}};
    });
    nvx::core::registraTela(QStringLiteral("TFrmImpAut"), [](const PresetTela&) { AbreImpAut(); });
}

} // namespace nvx::catalog
