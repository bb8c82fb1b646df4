#include "core/forms/telapendente.h"
#include "platform/ui/form.h"
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

QString textoDe(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral("; "));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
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
        const QString nome = preset.tela.isEmpty() ? comando : preset.tela;
        texto->setText(QStringLiteral("A tela %1 (comando %2) ainda não está disponível nesta versão.").arg(nome, comando));
        texto->setWordWrap(true);
        layout->addWidget(texto);
        if (!preset.ajustes.empty()) {
            auto* grade = new QTableWidget(int(preset.ajustes.size()), 3, this);
            grade->setObjectName(QStringLiteral("GrdAjustes"));
            grade->setHorizontalHeaderLabels({QStringLiteral("Componente"), QStringLiteral("Propriedade"),
                                              QStringLiteral("Valor")});
            grade->verticalHeader()->hide();
            grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
            for (int i = 0; i < int(preset.ajustes.size()); ++i) {
                const Ajuste& a = preset.ajustes[size_t(i)];
                grade->setItem(i, 0, new QTableWidgetItem(a.componente.isEmpty() ? nome : a.componente));
                grade->setItem(i, 1, new QTableWidgetItem(a.propriedade));
                grade->setItem(i, 2, new QTableWidgetItem(textoDe(a.valor)));
            }
            grade->horizontalHeader()->setStretchLastSection(true);
            layout->addWidget(grade);
        }
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("BtnOK"));
        ok->setProperty("Tag", 9);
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
    telasPendentes().push_back({preset, comando});
    TFrmTelaPendente f(preset, comando);
    f.showModal();
}

void AbreTelaPendente(const QString& tela, const QString& comando)
{
    AbreTelaPendente(PresetTela{tela, {}}, comando);
}

} // namespace nvx::core
