#include "invoicing/cancellation/registrocancelamento.h"
#include "core/admin/direitos.h"
#include "core/forms/telas.h"
#include "invoicing/cancellation/tfrmcancnf.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/cancellation/tfrmselcnpj.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace nvx::invoicing {

namespace {

// The command's presets written into the NF-e screen's components: captions,
// hints, visibility, enabling and widths; what the screen has no component for is
// left alone.
void aplicaPresetConsulta(TFrmConsultaNFe& f, const core::PresetTela& preset)
{
    for (const core::Ajuste& a : preset.ajustes) {
        QWidget* w = a.componente.isEmpty() ? &f : f.findChild<QWidget*>(a.componente);
        if (!w)
            continue;
        const QString& p = a.propriedade;
        if (p == QLatin1String("Visible"))
            w->setVisible(a.valor.toBool());
        else if (p == QLatin1String("Enabled"))
            w->setEnabled(a.valor.toBool());
        else if (p == QLatin1String("Hint"))
            w->setToolTip(a.valor.toString());
        else if (p == QLatin1String("Width") && a.valor.toInt() > 0)
            w->setMinimumWidth(a.valor.toInt());
        else if (p == QLatin1String("Caption") || p == QLatin1String("Text")) {
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(a.valor.toString());
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(a.valor.toString());
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(a.valor.toString());
            else
                w->setWindowTitle(a.valor.toString());
        }
    }
}

} // namespace

void registraTelasCancelamento()
{
    // The choice among the registrations of one CNPJ: the preset's "Cadastros" (maps
    // of CODIGO, TIPO and NOME) listed; the chosen one's CODIGO and TIPO on OK.
    core::registraEscolha(QStringLiteral("TFrmSelCNPJ"), [](const core::PresetTela& preset, QWidget* parent) {
        TFrmSelCNPJ sel(parent);
        for (const QVariant& v : preset.valor(QString(), QStringLiteral("Cadastros")).toList()) {
            const QVariantMap m = v.toMap();
            sel.AdicionaCadastro(m.value(QStringLiteral("CODIGO")).toString(), m.value(QStringLiteral("TIPO")).toString(),
                                 m.value(QStringLiteral("NOME")).toString());
        }
        if (sel.showModal() != ui::mrOk || sel.Codigo().isEmpty())
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), sel.Codigo()}, {QStringLiteral("TIPO"), sel.Tipo()}};
    });
    core::registraTelaSimples<TFrmCancNF>(QStringLiteral("TFrmCancNF"));
    core::registraTela(QStringLiteral("TFrmConsultaNFe"), [](const core::PresetTela& preset) {
        // Cancelling after the legal term is the accountant's word, carried out by an
        // administrator only.
        if (preset.valor(QStringLiteral("LbTitulo"), QStringLiteral("Caption")).toString()
                == QStringLiteral("Cancelamento Extemporâneo NFe")
            && !core::UsuarioTemDireito(QStringLiteral("ADMIN"))) {
            ui::showMessage(QStringLiteral("Rotina permitida somente ao administrador"));
            return;
        }
        TFrmConsultaNFe f;
        aplicaPresetConsulta(f, preset);
        f.showModal();
    });
}

} // namespace nvx::invoicing
