#include "core/forms/telapendente.h"
#include "platform/ui/form.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

class TFrmTelaPendente : public ui::Form {
public:
    TFrmTelaPendente(const QString& tela, const QString& comando)
    {
        setObjectName(QStringLiteral("FrmTelaPendente"));
        setWindowTitle(QStringLiteral("Tela em construção"));
        auto* layout = new QVBoxLayout(this);
        auto* texto = new QLabel(this);
        texto->setObjectName(QStringLiteral("LblTela"));
        const QString nome = tela.isEmpty() ? comando : tela;
        texto->setText(QStringLiteral("A tela %1 (comando %2) ainda não está disponível nesta versão.").arg(nome, comando));
        texto->setWordWrap(true);
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("BtnOK"));
        ok->setProperty("Tag", 9);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
        layout->addWidget(texto);
        layout->addWidget(ok);
        setProperty("Tela", nome);
        setProperty("Comando", comando);
    }
};

} // namespace

void AbreTelaPendente(const QString& tela, const QString& comando)
{
    TFrmTelaPendente f(tela, comando);
    f.showModal();
}

} // namespace nvx::core
