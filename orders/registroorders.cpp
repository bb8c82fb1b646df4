#include "orders/registroorders.h"
#include "core/forms/telas.h"
#include "orders/tfrmaxped.h"
#include "orders/tfrmclvres.h"
#include "orders/tfrmedped.h"
#include "orders/tfrmmotivocanc.h"
#include "orders/tfrmsinal.h"
#include "orders/tfrmvisresped.h"

#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nvx::orders {

void registraTelas()
{
    // "Prod &Reservados": what the branch promised and has not delivered.
    core::registraTelaSimples<TFrmCLvRes>(QStringLiteral("TFrmCLvRes"));
    // The list in the mode of the main window's operation; the web shop's list by its
    // caption. The product search asks for a new order ("Incluir()") before the list shows.
    core::registraTela(QStringLiteral("TFrmEdPed"), [](const core::PresetTela& preset) {
        TFrmEdPed f;
        if (const QVariant c = preset.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        if (preset.tem(QString(), QStringLiteral("Incluir()")))
            f.Incluir();
        f.showModal();
    });
    // The read-only view of a recorded order (vNPED), its party open in DM->CF: the
    // item table, operation letter and captions from the caller; the expedition screen
    // hides printing and e-mail and moves "&Sair".
    core::registraTela(QStringLiteral("TFrmVisResPed"), [](const core::PresetTela& preset) {
        TFrmVisResPed f;
        if (const QVariant c = preset.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        f.vNomeArq = preset.valor(QString(), QStringLiteral("vNomeArq")).toString();
        f.vOP = preset.valor(QString(), QStringLiteral("vOP")).toString();
        for (auto [nome, rotulo] : {std::pair{"lblOP", f.lblOP}, std::pair{"LblNPed", f.LblNPed},
                                    std::pair{"lblData", f.lblData}})
            if (const QVariant c = preset.valor(QLatin1String(nome), QStringLiteral("Caption")); c.isValid())
                rotulo->setText(c.toString());
        for (QPushButton* b : {f.BtnImp, f.BtnEmail, f.BtnSair}) {
            if (const QVariant v = preset.valor(b->objectName(), QStringLiteral("Visible")); v.isValid())
                b->setVisible(v.toBool());
            if (const QVariant l = preset.valor(b->objectName(), QStringLiteral("Left")); l.isValid())
                b->move(l.toInt(), b->y());
        }
        f.showModal();
    });
    // The to-order list in the mode the command gives ("vOP" "P" supplier orders, "X"
    // branch orders) with its heading.
    core::registraTela(QStringLiteral("TFrmAxPed"), [](const core::PresetTela& preset) {
        TFrmAxPed f;
        if (const QVariant op = preset.valor(QString(), QStringLiteral("vOP")); op.isValid())
            f.vOP = op.toString();
        if (const QVariant t = preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")); t.isValid())
            f.LblProcesso->setText(t.toString());
        f.showModal();
    });
    // The reason of a cancellation, asked by the cancellation of orders and invoices:
    // the order and party lines come from the caller, the reason goes back whole.
    core::registraEscolha(QStringLiteral("TFrmMotivoCanc"), [](const core::PresetTela& preset, QWidget* parent) {
        TFrmMotivoCanc f(parent);
        if (const QVariant c = preset.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        for (auto [nome, rotulo] : {std::pair{"LblPed", f.LblPed}, std::pair{"LblCF", f.LblCF},
                                    std::pair{"LblEstorno", f.LblEstorno}})
            if (const QVariant c = preset.valor(QLatin1String(nome), QStringLiteral("Caption")); c.isValid())
                rotulo->setText(c.toString());
        f.LblEstorno->setVisible(!f.LblEstorno->text().isEmpty());
        if (f.showModal() != ui::mrOk)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("Motivo"), f.Memo1->toPlainText()}};
    });
    // The down payment of quotes, asked by the main window's SinalOrc: the customer,
    // quotes, total and credit from the caller; the amount, payment form and
    // instalments go back with the modal result.
    core::registraEscolha(QStringLiteral("TFrmSinal"), [](const core::PresetTela& preset, QWidget* parent) {
        TFrmSinal f(parent);
        for (auto [nome, rotulo] : {std::pair{"LblCli", f.LblCli}, std::pair{"LblOrc", f.LblOrc},
                                    std::pair{"LblTotal", f.LblTotal}, std::pair{"CredCliente", f.CredCliente}})
            if (const QVariant c = preset.valor(QLatin1String(nome), QStringLiteral("Caption")); c.isValid())
                rotulo->setText(c.toString());
        for (QLabel* l : {f.LblCredCli, f.CredCliente})
            if (const QVariant v = preset.valor(l->objectName(), QStringLiteral("Visible")); v.isValid())
                l->setVisible(v.toBool());
        f.vFat = preset.valor(QString(), QStringLiteral("vFat")).toDouble();
        const int r = f.showModal();
        return QVariantMap{{QStringLiteral("ModalResult"), r},
                           {QStringLiteral("valor"), f.Valor()},
                           {QStringLiteral("DBFpg"), f.DBFpg->currentData().toStringList().value(0)},
                           {QStringLiteral("DBParc"), f.DBParc->text().toInt()}};
    });
}

} // namespace nvx::orders
