#include "sales/registrovendas.h"
#include "core/forms/telas.h"
#include "core/principal/servicos.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/camposnumericos.h"
#include "sales/tfrmaltped.h"
#include "sales/tfrmfat.h"
#include "sales/tfrmfatff.h"
#include "sales/tfrmfreteorc.h"
#include "sales/tfrmped.h"
#include "sales/tfrmpedcred.h"
#include "sales/tfrmpedorc.h"
#include "sales/tfrmvend.h"
#include "sales/tfrmselentrega.h"
#include "sales/tfrmselvend.h"
#include "sales/tfrmsubstlv.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include <QComboBox>
#include <QLineEdit>
#include "core/sistema/tdm.h"

namespace nvx::sales {

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const PresetTela&) {
        TFrmPedOrc f;
        f.showModal();
    });
    // Product substitution: from the menu, or with the new product and the party set by
    // the exam settlement ("vNbook", "vCF").
    nvx::core::registraTela(QStringLiteral("TFrmSubstLv"), [](const PresetTela& preset) {
        TFrmSubstLv f;
        f.vNbook = preset.valor(QString(), QStringLiteral("vNbook")).toString();
        f.vCF = preset.valor(QString(), QStringLiteral("vCF")).toString();
        f.showModal();
    });
    // The same as a choice: on OK the product given up ("antigo") and the product given
    // instead (its code, author, barcode, title, publisher, year and edition).
    nvx::core::registraEscolha(QStringLiteral("TFrmSubstLv"), [](const PresetTela& preset, QWidget* parent) {
        TFrmSubstLv f(parent);
        f.vNbook = preset.valor(QString(), QStringLiteral("vNbook")).toString();
        f.vCF = preset.valor(QString(), QStringLiteral("vCF")).toString();
        QVariantMap troca;
        if (f.showModal() != nvx::ui::mrOk)
            return troca;
        db::Query& lv = nvx::core::DM->LV;
        troca[QStringLiteral("antigo")] = nvx::core::DM->PesqLv[QStringLiteral("nbook")].asString().trimmed();
        for (const char* c : {"nbook", "author", "isbn1", "title", "publisher", "ano", "edition"})
            troca[QString::fromLatin1(c)] = lv[QString::fromLatin1(c)].asString().trimmed();
        return troca;
    });
    // The store-credit sale, from the store-credit menu's "&Venda".
    nvx::core::registraTela(QStringLiteral("TFrmPedCred"), [](const PresetTela&) {
        TFrmPedCred f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmVend"), [](const PresetTela&) {
        TFrmVend f;
        f.showModal();
    });
    // The salesperson picker: the active salespeople of the branch, the chosen one's
    // code and name.
    const auto escolheVendedor = [](const PresetTela& preset, QWidget* parent) {
        TFrmVend f(parent);
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.DefinirBotoes(false);
        const QString atual = preset.valor(QString(), QStringLiteral("Codigo")).toString();
        if (!atual.isEmpty())
            nvx::core::DM->Vendedor.locate(QStringLiteral("CODIGO"), atual);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), nvx::core::DM->Vendedor[QStringLiteral("CODIGO")].asString()},
                           {QStringLiteral("NOME"), nvx::core::DM->Vendedor[QStringLiteral("NOME")].asString()}};
    };
    nvx::core::registraEscolha(QStringLiteral("TFrmVend"), escolheVendedor);
    nvx::core::registraEscolha(QStringLiteral("TFrmSelVend"), [](const PresetTela& preset, QWidget* parent) {
        db::Query& v = nvx::core::DM->Vendedor;
        if (!v.active())
            v.open();
        const QString atual = preset.valor(QString(), QStringLiteral("Codigo")).toString();
        if (!atual.isEmpty())
            v.locate(QStringLiteral("CODIGO"), atual);
        TFrmSelVend f(parent);
        if (f.showModal() != nvx::ui::mrOk)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), v[QStringLiteral("CODIGO")].asString()},
                           {QStringLiteral("NOME"), v[QStringLiteral("NOME")].asString()}};
    });
    // The item dialog for screens that enter items without the order screen: the current
    // product of DM->PesqLv added to (or the current DM->AuxPed row changed in) the item
    // buffer with the header's totals. Presets: its "Caption" ("Inclusão"), the party
    // "vCF" and its state "vUF", the currency "vMoeda" and its rate "vCambio", the
    // operation "vOP"; the product type "TPPROD" positions DM->Tipo_Produto. Answers
    // {"ModalResult": 1} on OK.
    nvx::core::registraEscolha(QStringLiteral("TFrmAltPed"), [](const PresetTela& preset, QWidget* parent) {
        TFrmAltPed dlg(parent);
        const auto texto = [&](const char* nome) { return preset.valor(QString(), QString::fromLatin1(nome)).toString(); };
        dlg.setWindowTitle(texto("Caption"));
        dlg.vCF = texto("vCF");
        dlg.vUF = texto("vUF");
        if (preset.tem(QString(), QStringLiteral("vMoeda")))
            dlg.vMoeda = texto("vMoeda");
        if (preset.tem(QString(), QStringLiteral("vCambio")))
            dlg.vCambio = preset.valor(QString(), QStringLiteral("vCambio")).toDouble();
        dlg.vOP = texto("vOP");
        if (preset.tem(QString(), QStringLiteral("TPPROD"))) {
            nvx::core::DM->Tipo_Produto.close();
            nvx::core::DM->Tipo_Produto.open();
            nvx::core::DM->Tipo_Produto.locate(QStringLiteral("CODIGO"), texto("TPPROD"));
        }
        if (dlg.showModal() != nvx::ui::mrOk)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("ModalResult"), 1}};
    });
    // The freight of a quote: the dialog on the carrier the caller left in AxLkp.TRANSP,
    // preset with the freight of "Vlfrete"; on OK the carrier and the value typed.
    nvx::core::registraEscolha(QStringLiteral("TFrmFreteOrc"), [](const PresetTela& preset, QWidget* parent) {
        TFrmFreteOrc f(parent);
        MostraValor(f.Vlfrete, preset.valor(QStringLiteral("Vlfrete"), QStringLiteral("Valor")).toDouble(), 2);
        if (f.showModal() != nvx::ui::mrOk)
            return QVariantMap();
        db::DataSet& lkp = nvx::core::DM->AxLkp;
        return QVariantMap{{QStringLiteral("TRANSP"), lkp.isEmpty() ? QString() : lkp[QStringLiteral("TRANSP")].asString()},
                           {QStringLiteral("VLFRETE"), ValorCampo(f.Vlfrete)}};
    });
    // The delivery address: the current row of DM->Entrega, which the caller opened on
    // the party's addresses.
    nvx::core::registraEscolha(QStringLiteral("TFrmSelEntrega"), [](const PresetTela&, QWidget* parent) {
        TFrmSelEntrega f(parent);
        if (f.showModal() != nvx::ui::mrOk || nvx::core::DM->Entrega.isEmpty())
            return QVariantMap();
        return QVariantMap{{QStringLiteral("NREG"), nvx::core::DM->Entrega[QStringLiteral("NREG")].asInteger()}};
    });
    // The payment of a sale: Configura's arguments in its order; with
    // "ConfirmaSemMostrar" confirmed on them without being shown. The rows are left
    // in DM->AxPgto.
    nvx::core::registraEscolha(QStringLiteral("TFrmFat"), [](const PresetTela& preset, QWidget* parent) {
        TFrmFat f(parent);
        const QVariantList a = preset.valor(QString(), QStringLiteral("Configura()")).toList();
        f.Configura(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toInt(),
                    a.value(4).toInt(), a.value(5).toDouble(), a.value(6).toDouble(), a.value(7).toDouble(),
                    a.value(8).toDate());
        // Components the caller sets after Configura: enabled, shown, editable (the
        // store-credit sale shows the commission for typing and fixes the salesperson).
        for (const nvx::core::Ajuste& ajuste : preset.ajustes) {
            QWidget* w = ajuste.componente.isEmpty() ? nullptr : f.findChild<QWidget*>(ajuste.componente);
            if (!w)
                continue;
            if (ajuste.propriedade == QLatin1String("Enabled"))
                w->setEnabled(ajuste.valor.toBool());
            else if (ajuste.propriedade == QLatin1String("Visible"))
                w->setVisible(ajuste.valor.toBool());
            else if (auto* e = qobject_cast<QLineEdit*>(w); e && ajuste.propriedade == QLatin1String("ReadOnly"))
                e->setReadOnly(ajuste.valor.toBool());
        }
        const bool ok = preset.valor(QString(), QStringLiteral("ConfirmaSemMostrar")).toBool()
                            ? f.ConfirmaSemMostrar()
                            : f.showModal() == nvx::ui::mrOk;
        return QVariantMap{{QStringLiteral("ModalResult"), ok ? nvx::ui::mrOk : nvx::ui::mrCancel},
                           {QStringLiteral("vlTroco"), f.vlTroco.toDouble()},
                           {QStringLiteral("EdtVendedor"), f.EdtVendedor->currentText()},
                           {QStringLiteral("CEComissao"), ValorCampo(f.CEComissao)}};
    });
    // The payables of a purchase: form, instalments, first due date, total, issue
    // date and the supplier's payment condition.
    nvx::core::registraEscolha(QStringLiteral("TFrmFatFF"), [](const PresetTela& preset, QWidget* parent) {
        TFrmFatFF f(parent);
        const QVariantList a = preset.valor(QString(), QStringLiteral("Configura()")).toList();
        f.Configura(a.value(0).toString(), a.value(1).toInt(), a.value(2).toDate(), a.value(3).toDouble(),
                    a.value(4).toDate(), a.value(5).toString());
        const bool ok = f.showModal() == nvx::ui::mrOk;
        return QVariantMap{{QStringLiteral("ModalResult"), ok ? nvx::ui::mrOk : nvx::ui::mrCancel},
                           {QStringLiteral("FPG"), f.FormaPagamento()}};
    });
    registraFabricaTelaPedido([](QWidget* parent) { return std::make_unique<TFrmPed>(parent); });
    // What the catalog's screens ask of the order side.
    nvx::core::ServicosTelas& servicos = nvx::core::servicosTelas();
    servicos.DescontoCliente = DescontoCliente;
    servicos.ItemIncluidoNoPedido = [] {
        if (TelaPedido* pedido = TelaPedidoAberta())
            pedido->ItemIncluido();
    };
    servicos.PedidoDeCompra = AbrePedidoDeCompra;
    nvx::core::registraTela(QStringLiteral("TFrmPed"), [](const PresetTela& preset) {
        std::unique_ptr<TelaPedido> tela = CriaTelaPedido();
        if (!tela)
            return;
        static_cast<TFrmPed&>(tela->janela()).AplicaPreset(preset);
        tela->executa();
    });
}

} // namespace nvx::sales
