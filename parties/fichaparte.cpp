/*
 * Builds the common parts of the party registry screens: labelled and bound fields, the list and
 * entry pages of a tab, and the buttons left to a user who may only view. The actions handed in by
 * a screen are kept in Qt connections or in an event filter and run through nvx::core::Protegido,
 * so that a failure is handled there. A dataset given to a grid must outlive it, and the filter
 * answered by AoSair works only while its holder keeps it.
 */
#include "parties/fichaparte.h"
#include "core/forms/componentes.h"
#include "core/forms/tfrmmanpagecontrol.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace nvx::parties {

void LigaBotao(QAbstractButton* b, std::function<void()> f)
{
    // The button is also the connection's context object, so the stored handler is dropped when
    // the button is destroyed.
    QObject::connect(b, &QAbstractButton::clicked, b, [f = std::move(f)] { nvx::core::Protegido(f); });
}

namespace {

class Saida : public QObject {
public:
    explicit Saida(std::function<void()> acao) : acao_(std::move(acao)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
            // A drop-down list or a change of window takes the focus only for a while; the user
            // has not left the field, so the action must not run.
            if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
                nvx::core::Protegido(acao_);
        }
        // The base answers false, so the field still handles its own focus loss, after the action
        // has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> acao_;
};

} // namespace

std::unique_ptr<QObject> AoSair(QWidget* campo, std::function<void()> acao)
{
    auto saida = std::make_unique<Saida>(std::move(acao));
    // The filter has no Qt parent: the returned pointer is its only owner, and destroying it also
    // takes it off the field.
    campo->installEventFilter(saida.get());
    return saida;
}

QWidget* ComRotulo(QWidget* pai, int x, int y, const char* rotulo, QWidget* campo, int largura)
{
    core::CriaRotulo(pai, "", rotulo, QRect(x, y, largura, 16));
    campo->setParent(pai);
    campo->setGeometry(x, y + 16, largura, 22);
    return campo;
}

QTableView* PaginasDaAba(QWidget* tab, const char* sufixo, const char* grade, const char* titulo, QStackedWidget*& pc,
                         QWidget*& lista, QWidget*& ficha, db::DataSet& ds, const QStringList& colunas,
                         const QStringList& titulos, const std::array<const char*, 3>& botoes,
                         const std::array<std::function<void()>, 3>& verbos)
{
    pc = new QStackedWidget(tab);
    pc->setObjectName(QStringLiteral("PC") + QString::fromLatin1(sufixo));
    pc->setGeometry(0, 0, 850, 350);
    lista = new QWidget;
    ficha = new QWidget;
    pc->addWidget(lista);
    pc->addWidget(ficha);
    const char* rotulos[] = {"&Incluir", "&Alterar", "&Excluir"};
    for (size_t i = 0; i < 3; ++i) {
        auto* b = nvx::core::CriaBotao(lista, botoes[i], rotulos[i]);
        b->setGeometry(8 + 80 * int(i), 4, 75, 24);
        LigaBotao(b, verbos[i]);
    }
    nvx::core::CriaRotulo(lista, "", titulo)->setGeometry(260, 8, 240, 16);
    auto* g = new QTableView(lista);
    g->setObjectName(QString::fromLatin1(grade));
    g->setGeometry(8, 34, 830, 300);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model belongs to the grid but only points to `ds`, as does the click handler below.
    auto* m = new nvx::db::DataSetModel(&ds, g);
    m->setColumns(colunas, titulos);
    g->setModel(m);
    nvx::core::LarguraColunas(g);
    QObject::connect(g, &QTableView::doubleClicked, g, [f = verbos[1]] { nvx::core::Protegido(f); });
    // View rows count from 0 and RecNo from 1: a click on the first row (0) gives RecNo 1.
    QObject::connect(g, &QTableView::clicked, g, [&ds](const QModelIndex& i) { ds.setRecNo(i.row() + 1); });
    return g;
}

QLineEdit* CampoRotulado(core::TFrmManPageControl& f, QWidget* pai, const char* nome, const char* coluna, int x, int y,
                         const char* rotulo, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    ComRotulo(pai, x, y, rotulo, e, largura);
    // A column that is missing or has no size leaves the edit at its default length.
    if (const db::Field* c = f.Tabela()->findField(QString::fromLatin1(coluna)); c && c->size() > 0)
        e->setMaxLength(c->size());
    f.VinculaCampo(e, QString::fromLatin1(coluna));
    return e;
}

bool EmSelecao(const core::TFrmManPageControl& f)
{
    // isHidden tells whether the button itself was hidden; isVisible would also answer false
    // before the window is shown.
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
