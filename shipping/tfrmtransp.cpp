#include "shipping/tfrmtransp.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/table.h"

#include <QLabel>
#include <QLineEdit>

namespace nvx::shipping {

using nvx::core::DM;

TFrmTransp::TFrmTransp(QWidget* parent) : TFrmManPageControl(&DM->TRANSP, parent)
{
    setObjectName(QStringLiteral("FrmTransp"));
    setWindowTitle(QStringLiteral("Transportadoras"));
    if (!DM->TRANSP.active())
        DM->TRANSP.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                         {QStringLiteral("Código"), QStringLiteral("Nome")});
    struct Campo {
        const char* nome;
        const char* rotulo;
        const char* coluna;
        int largura;
    };
    int y = 50;
    for (const Campo& c : {Campo{"DBCodigo", "Código", "CODIGO", 5}, Campo{"DBNome", "Nome", "NOME", 70},
                           Campo{"DBTelCom", "Telefone", "TELCOM", 15}, Campo{"DBEmail", "E-mail", "EMAIL", 60}}) {
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), TbsFicha);
        r->setGeometry(16, y, 80, 16);
        auto* e = new QLineEdit(TbsFicha);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->setMaxLength(c.largura);
        e->setGeometry(16, y + 18, c.largura > 10 ? 360 : 80, 22);
        VinculaCampo(e, QString::fromLatin1(c.coluna));
        y += 48;
    }
}

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmTransp"), [](const nvx::core::PresetTela&) {
        TFrmTransp f;
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmTransp"), [](const nvx::core::PresetTela&, QWidget* parent) {
        TFrmTransp f(parent);
        f.DefinirBotoes(false);
        f.showModal();
        QVariantMap escolhido;
        if (f.Selecionado && !DM->TRANSP.isEmpty())
            escolhido = {{QStringLiteral("CODIGO"), DM->TRANSP[QStringLiteral("CODIGO")].asString()},
                         {QStringLiteral("NOME"), DM->TRANSP[QStringLiteral("NOME")].asString()}};
        DM->TRANSP.setFiltered(false);
        return escolhido;
    });
}

} // namespace nvx::shipping
