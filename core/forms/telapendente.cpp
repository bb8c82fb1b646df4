/*
 * Shows a modal notice in place of a screen that cannot be opened, and records the request. The
 * overload that takes a bare name wraps it in a preset without adjustments and calls the other,
 * which appends to one process-wide list before it builds and runs the dialog, so the entry is
 * already there while the window is up. The message is drawn from the preset's captions.
 */
#include "core/forms/telapendente.h"
#include "platform/ui/form.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// What the clerk reads: the screen's caption when the command gave one, never the
// internal screen or command names (those go to the tooltip and the test record).
QString mensagemDe(const PresetTela& preset)
{
    // Walks backwards so that the last usable caption wins. An empty caption is passed over, so
    // captions "Pedidos" and then "" still give "Pedidos".
    for (auto it = preset.ajustes.rbegin(); it != preset.ajustes.rend(); ++it) {
        if (it->propriedade.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0
            && (it->componente.isEmpty() || it->componente == preset.tela) && !it->valor.toString().isEmpty())
            return QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.")
                .arg(it->valor.toString());
    }
    return QStringLiteral("Esta tela ainda não está disponível nesta versão do sistema.");
}

class TFrmTelaPendente : public ui::Form {
public:
    TFrmTelaPendente(const PresetTela& preset, const QString& comando)
    {
        setObjectName(QStringLiteral("FrmTelaPendente"));
        setWindowTitle(QStringLiteral("Tela em construção"));
        auto* layout = new QVBoxLayout(this);
        auto* texto = new QLabel(this);
        texto->setObjectName(QStringLiteral("LblTela"));
        // A preset without a screen name goes under its command, so the tooltip of command X then
        // reads "X (X)".
        const QString nome = preset.tela.isEmpty() ? comando : preset.tela;
        texto->setText(mensagemDe(preset));
        texto->setToolTip(QStringLiteral("%1 (%2)").arg(nome, comando));
        texto->setWordWrap(true);
        layout->addWidget(texto);
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("BtnOK"));
        ok->setProperty("Tag", 9);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
        layout->addWidget(ok);
        setProperty("Tela", nome);
        setProperty("Comando", comando);
    }
};

} // namespace

std::vector<TelaPendente>& telasPendentes()
{
    static std::vector<TelaPendente> t;
    return t;
}

void AbreTelaPendente(const PresetTela& preset, const QString& comando)
{
    // Recorded before showModal, which does not return until the dialog ends.
    telasPendentes().push_back({preset, comando});
    TFrmTelaPendente f(preset, comando);
    f.showModal();
}

void AbreTelaPendente(const QString& tela, const QString& comando)
{
    AbreTelaPendente(PresetTela{tela, {}}, comando);
}

} // namespace nvx::core
