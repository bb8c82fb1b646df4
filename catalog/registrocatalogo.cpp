#include "catalog/registrocatalogo.h"
#include "catalog/tfrmaudlvdupl.h"
#include "catalog/tfrmcadprod.h"
#include "catalog/tfrmcadtipoprod.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmcadev.h"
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

// A screen the command opens as it is: created, shown modally, freed.
template<class Tela>
void registraSimples(const char* nome)
{
    nvx::core::registraTela(QString::fromLatin1(nome), [](const nvx::core::PresetTela&) {
        Tela f;
        f.showModal();
    });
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
    registraSimples<TFrmExpExcel>("TFrmExpExcel");
    registraSimples<TFrmDolar>("TFrmDolar");
    registraSimples<TFrmConserv>("TFrmConserv");
    registraSimples<TFrmEstantes>("TFrmEstantes");
    registraSimples<TFrmEditoras_EV>("TFrmEditoras_EV");
    registraSimples<TFrmLvAtivo>("TFrmLvAtivo");
    registraSimples<TFrmCadEV>("TFrmCadEV");
    registraSimples<TFrmImpXLSUsados>("TFrmImpXLSUsados");
    registraSimples<TFrmCtDirAut>("TFrmCtDirAut");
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
    nvx::core::registraTela(QStringLiteral("TFrmImpAut"), [](const PresetTela&) { AbreImpAut(); });
}

} // namespace nvx::catalog
