#include "parties/fichaparte.h"
#include "core/forms/tfrmmanpagecontrol.h"
#include "platform/db/dataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace nvx::parties {

QLineEdit* CampoRotulado(core::TFrmManPageControl& f, QWidget* pai, const char* nome, const char* coluna, int x, int y,
                         const char* rotulo, int largura)
{
    auto* r = new QLabel(QString::fromUtf8(rotulo), pai);
    r->setGeometry(x, y, largura, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, largura, 22);
    if (const db::Field* c = f.Tabela()->findField(QString::fromLatin1(coluna)); c && c->size() > 0)
        e->setMaxLength(c->size());
    f.VinculaCampo(e, QString::fromLatin1(coluna));
    return e;
}

bool EmSelecao(const core::TFrmManPageControl& f)
{
    return !f.BtnSelecionar->isHidden();
}

void SoVisualizacao(core::TFrmManPageControl& f, bool edita)
{
    if (edita || EmSelecao(f))
        return;
    f.BtnAlterar->hide();
    f.BtnExcluir->hide();
    f.BtnVisualizar->move(86, f.BtnVisualizar->y());
    f.BtnVisualizar->show();
    f.BtnSair->move(167, f.BtnSair->y());
}

void AbreRegistro(core::TFrmManPageControl& f, bool edita, bool soAlterar)
{
    if (!soAlterar)
        f.EdtPesquisa->setFocus();
    else if (edita)
        f.Alterar();
    else
        f.Visualizar();
}

} // namespace nvx::parties
