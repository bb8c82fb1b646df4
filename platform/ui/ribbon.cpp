/*
 * Builds a tabbed tool bar from stock Qt widgets and keeps it in step with actions that others
 * own. The public methods work on Ribbon::Private, which records the groups and their buttons,
 * while the Qt parent tree owns the widgets. A page has to exist before a group is added to it,
 * and a group before its buttons; otherwise the add methods return null. Group buttons go through
 * acrescenta, which watches the action and lays the group out again. When a watched action is
 * destroyed, esquece removes its buttons and rebuilds the application menu.
 */
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace nvx::ui {

namespace {

// Small buttons stack three to a column, as tall as one large button.
constexpr int LinhasPequenas = 3;

// cores fills these fields by position, so their order must match its lists. The pointers go to
// string literals and stay valid in copies.
struct Cores {
    const char* fundo;   // the ribbon and the tab bar
    const char* pagina;  // the page under the selected tab
    const char* borda;
    const char* texto;
    const char* titulo;  // the caption strip of each group
    const char* realce;  // a button under the mouse
};

Cores cores(Ribbon::Style s)
{
    switch (s) {
    case Ribbon::Style::Silver:
        return {"#e4e7eb", "#f4f5f7", "#b5bcc6", "#3a3f45", "#d5dae0", "#fde9a6"};
    case Ribbon::Style::Obsidian:
        return {"#3a3a3a", "#535353", "#262626", "#f2f2f2", "#444444", "#7a6a35"};
    case Ribbon::Style::Luna:
    default:
        return {"#bfdbff", "#dfeaf7", "#8db2e3", "#15428b", "#c2d8f0", "#ffe08a"};
    }
}

QString folhaDeEstilo(Ribbon::Style s)
{
    const Cores c = cores(s);
    // The placeholders %1 to %6 follow the field order of Cores. In Luna %2 is #dfeaf7, shared by
    // the selected tab, the pane and the groups, so the tab runs into its page. The property names
    // in brackets must match those the widgets are given with setProperty.
    return QStringLiteral(
               "QWidget[ribbon=\"true\"] { background: %1; color: %4; }"
               "QTabWidget::pane { background: %2; border: 1px solid %3; }"
               "QScrollArea, QScrollArea > QWidget > QWidget { background: %2; }"
               "QTabBar::tab { background: %1; color: %4; border: 1px solid %3; border-bottom: none;"
               " padding: 3px 10px; margin-right: 1px; }"
               "QTabBar::tab:selected { background: %2; }"
               "QFrame[ribbonGroup=\"true\"] { background: %2; border: 1px solid %3; border-radius: 3px; }"
               "QLabel[ribbonGroupCaption=\"true\"] { background: %5; color: %4; border: none; }"
               "QToolButton { background: transparent; color: %4; border: 1px solid transparent; }"
               "QToolButton:hover { background: %6; border: 1px solid %3; }"
               // The list part of a button that also runs its own command: styled, or
               // the style sheet leaves it painted as a black bar.
               "QToolButton[popupMode=\"1\"] { padding-right: 12px; }"
               "QToolButton::menu-button { background: transparent; border: 1px solid transparent; width: 12px; }"
               "QToolButton::menu-button:hover { background: %6; border: 1px solid %3; }"
               "QToolButton[ribbonApplication=\"true\"] { background: %5; border: 1px solid %3; padding: 2px 8px; }")
        .arg(QString::fromLatin1(c.fundo), QString::fromLatin1(c.pagina), QString::fromLatin1(c.borda),
             QString::fromLatin1(c.texto), QString::fromLatin1(c.titulo), QString::fromLatin1(c.realce));
}

} // namespace

// Holds bare pointers to widgets that their Qt parents delete, so a record must go whenever its
// widget does.
struct Ribbon::Private {
    struct Entrada {
        QPointer<QAction> acao;
        QToolButton* botao = nullptr;
        QMenu* lista = nullptr; // the drop-down list, a child of the button
        bool grande = true;
    };
    struct Grupo {
        QString nome;
        QString pagina;
        QFrame* quadro = nullptr;
        QGridLayout* grade = nullptr;
        std::vector<Entrada> entradas;
    };

    Ribbon* q;
    QLabel* titulo = nullptr;
    QTabWidget* abas = nullptr;
    QToolButton* botaoAplicacao = nullptr;
    QMenu* menuAplicacao = nullptr;
    QList<QPointer<QAction>> acoesAplicacao;
    QList<QPointer<QAction>> acoesRapidas;
    std::vector<std::unique_ptr<Grupo>> grupos;
    QHash<QString, QWidget*> conteudos; // the strip of groups of each page
    // The actions connected to esquece. An entry leaves when its action is destroyed, so the
    // destructor finds only live objects to disconnect.
    QSet<QObject*> vigiadas;
    Style estilo = Style::Luna;

    explicit Private(Ribbon* r) : q(r) {}

    // The search spans all pages and the first match wins, so a group name must be unique in the
    // whole ribbon.
    Grupo* grupo(const QString& nome) const
    {
        for (const auto& g : grupos) {
            if (g->nome == nome)
                return g.get();
        }
        return nullptr;
    }

    // Every action shown is watched once: when it is destroyed its buttons go.
    void vigia(QAction* a)
    {
        if (vigiadas.contains(a))
            return;
        vigiadas.insert(a);
        QObject::connect(a, &QObject::destroyed, q, [this](QObject* o) { esquece(o); });
    }

    // Runs while the action is being destroyed: its QAction part is already gone, so o serves only
    // as an address to compare.
    void esquece(QObject* o)
    {
        vigiadas.remove(o);
        for (const auto& g : grupos) {
            std::vector<Entrada> ficam;
            for (const Entrada& e : g->entradas) {
                // The QPointer may already be null by now, hence both tests. Deleting the button
                // also deletes its drop-down list.
                if (e.acao.isNull() || e.acao.data() == o)
                    delete e.botao;
                else
                    ficam.push_back(e);
            }
            if (ficam.size() == g->entradas.size())
                continue;
            // The shortened list must be in place first, because reorganiza touches the button of
            // each entry and would use the deleted ones.
            g->entradas = std::move(ficam);
            reorganiza(*g);
        }
        const auto morta = [o](const QPointer<QAction>& a) { return a.isNull() || a.data() == o; };
        acoesAplicacao.removeIf(morta);
        acoesRapidas.removeIf(morta);
        // The rebuild also drops the separator once the last quick action is gone.
        refazMenuAplicacao();
    }

    // Lays the buttons out again, without the gaps of removed ones.
    void reorganiza(Grupo& g)
    {
        // Takes the buttons out of the grid without deleting them; for a new button not placed yet
        // this does nothing.
        for (const Entrada& e : g.entradas)
            g.grade->removeWidget(e.botao);
        // Small buttons fill a column downwards and a large one takes a column to itself. Two
        // small, one large and one small go to row 0 and row 1 of column 0, then column 1 over
        // three rows, then row 0 of column 2.
        int coluna = 0;
        int linha = 0;
        for (const Entrada& e : g.entradas) {
            if (e.grande) {
                // A column begun by small buttons is closed first, or the large button would
                // overlap them.
                if (linha > 0) {
                    ++coluna;
                    linha = 0;
                }
                g.grade->addWidget(e.botao, 0, coluna, LinhasPequenas, 1);
                ++coluna;
            } else {
                g.grade->addWidget(e.botao, linha, coluna);
                if (++linha == LinhasPequenas) {
                    linha = 0;
                    ++coluna;
                }
            }
        }
    }

    void refazMenuAplicacao()
    {
        // Deletes the separator, which the menu owns, but only detaches actions that belong to
        // others.
        menuAplicacao->clear();
        for (const auto& a : acoesAplicacao) {
            if (a)
                menuAplicacao->addAction(a);
        }
        if (!acoesRapidas.isEmpty())
            menuAplicacao->addSeparator();
        for (const auto& a : acoesRapidas) {
            if (a)
                menuAplicacao->addAction(a);
        }
    }

    // Returns null for an unknown group or a null action before creating anything, and lista then
    // stays the caller's to delete. On success the button owns lista.
    QToolButton* acrescenta(const QString& nomeGrupo, QAction* a, bool grande, QMenu* lista)
    {
        Grupo* g = grupo(nomeGrupo);
        if (!g || !a)
            return nullptr;
        auto* b = new QToolButton(g->quadro);
        b->setObjectName(a->objectName() + QStringLiteral("Btn"));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        if (grande) {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(32, 32));
            b->setMinimumHeight(66);
            b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIconSize(QSize(16, 16));
            b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            b->setFixedHeight(22);
        }
        if (lista) {
            // Passing the window flags keeps the menu a popup; setParent without them would make
            // it a plain child widget inside the button.
            lista->setParent(b, lista->windowFlags());
            b->setMenu(lista);
        }
        g->entradas.push_back({a, b, lista, grande});
        vigia(a);
        reorganiza(*g);
        return b;
    }
};

Ribbon::Ribbon(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    // The style sheet finds the ribbon by this property. A QWidget subclass without its own
    // painting shows the sheet's background only with WA_StyledBackground set.
    setProperty("ribbon", true);
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    d->titulo = new QLabel(this);
    d->titulo->setObjectName(QStringLiteral("Caption"));
    d->titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(d->titulo);

    d->abas = new QTabWidget(this);
    d->abas->setObjectName(QStringLiteral("Tabs"));
    d->abas->setDocumentMode(false);
    d->abas->setUsesScrollButtons(true);
    d->abas->setFixedHeight(132);
    layout->addWidget(d->abas);

    d->menuAplicacao = new QMenu(this);
    d->menuAplicacao->setObjectName(QStringLiteral("ApplicationMenu"));
    d->botaoAplicacao = new QToolButton(this);
    d->botaoAplicacao->setObjectName(QStringLiteral("ApplicationButton"));
    d->botaoAplicacao->setProperty("ribbonApplication", true);
    d->botaoAplicacao->setPopupMode(QToolButton::InstantPopup);
    d->botaoAplicacao->setMenu(d->menuAplicacao);
    d->abas->setCornerWidget(d->botaoAplicacao, Qt::TopLeftCorner);

    setRibbonStyle(Style::Luna);
}

// d is destroyed before the base classes delete the child objects. An action that is a child of
// the ribbon would then signal its end to esquece on a freed Private.
Ribbon::~Ribbon()
{
    // The actions outlive the ribbon: nothing may call back into it.
    for (QObject* o : std::as_const(d->vigiadas))
        QObject::disconnect(o, &QObject::destroyed, this, nullptr);
}

void Ribbon::setCaption(const QString& text)
{
    d->titulo->setText(text);
}

QString Ribbon::caption() const
{
    return d->titulo->text();
}

QString Ribbon::styleName(Style style)
{
    switch (style) {
    case Style::Silver: return QStringLiteral("Ribbon - Silver");
    case Style::Obsidian: return QStringLiteral("Ribbon - Obsidian");
    case Style::Luna:
    default: return QStringLiteral("Ribbon - Luna");
    }
}

// A sheet set on the ribbon also reaches its child widgets, including pages and buttons added
// later, so nothing else needs restyling.
void Ribbon::setRibbonStyle(Style style)
{
    d->estilo = style;
    setProperty("styleName", styleName(style));
    setStyleSheet(folhaDeEstilo(style));
}

Ribbon::Style Ribbon::ribbonStyle() const
{
    return d->estilo;
}

QToolButton* Ribbon::applicationButton() const
{
    return d->botaoAplicacao;
}

QMenu* Ribbon::applicationMenu() const
{
    return d->menuAplicacao;
}

void Ribbon::setApplicationCaption(const QString& text)
{
    d->botaoAplicacao->setText(text);
    d->menuAplicacao->setTitle(text);
}

void Ribbon::addApplicationAction(QAction* action)
{
    // The menu is rebuilt from both lists, so the main entries stay above the quick ones in
    // whatever order the two kinds are added.
    d->acoesAplicacao.append(action);
    d->vigia(action);
    d->refazMenuAplicacao();
}

void Ribbon::addQuickAction(QAction* action)
{
    d->acoesRapidas.append(action);
    d->vigia(action);
    d->refazMenuAplicacao();
}

QList<QAction*> Ribbon::applicationActions() const
{
    QList<QAction*> r;
    for (const auto& a : d->acoesAplicacao) {
        if (a)
            r.append(a);
    }
    return r;
}

QList<QAction*> Ribbon::quickActions() const
{
    QList<QAction*> r;
    for (const auto& a : d->acoesRapidas) {
        if (a)
            r.append(a);
    }
    return r;
}

QWidget* Ribbon::addPage(const QString& name, const QString& caption)
{
    // A page wider than the window scrolls sideways rather than squeeze its buttons.
    auto* p = new QScrollArea;
    p->setObjectName(name);
    p->setFrameShape(QFrame::NoFrame);
    p->setWidgetResizable(true);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* conteudo = new QWidget;
    conteudo->setObjectName(name + QStringLiteral("_Grupos"));
    auto* layout = new QHBoxLayout(conteudo);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    // The stretch keeps the groups to the left, and addGroup relies on it being the last item.
    layout->addStretch(1);
    p->setWidget(conteudo);
    d->conteudos.insert(name, conteudo);
    d->abas->addTab(p, caption);
    return p;
}

QWidget* Ribbon::page(const QString& name) const
{
    for (int i = 0; i < d->abas->count(); ++i) {
        if (d->abas->widget(i)->objectName() == name)
            return d->abas->widget(i);
    }
    return nullptr;
}

QStringList Ribbon::pageNames() const
{
    QStringList r;
    for (int i = 0; i < d->abas->count(); ++i)
        r << d->abas->widget(i)->objectName();
    return r;
}

void Ribbon::destroyPage(const QString& name)
{
    QWidget* p = page(name);
    if (!p)
        return;
    auto& gs = d->grupos;
    // The records go first, as they point to widgets inside the page. removeTab only detaches the
    // page, so it is deleted here, and its groups, buttons and lists go with it.
    gs.erase(std::remove_if(gs.begin(), gs.end(), [&](const auto& g) { return g->pagina == name; }), gs.end());
    d->conteudos.remove(name);
    d->abas->removeTab(d->abas->indexOf(p));
    delete p;
}

QWidget* Ribbon::addGroup(const QString& pageName, const QString& name, const QString& caption)
{
    QWidget* p = d->conteudos.value(pageName);
    if (!p)
        return nullptr;
    auto g = std::make_unique<Private::Grupo>();
    g->nome = name;
    g->pagina = pageName;
    g->quadro = new QFrame(p);
    g->quadro->setObjectName(name);
    g->quadro->setProperty("ribbonGroup", true);
    auto* layout = new QVBoxLayout(g->quadro);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(1);
    auto* corpo = new QWidget(g->quadro);
    g->grade = new QGridLayout(corpo);
    g->grade->setContentsMargins(0, 0, 0, 0);
    g->grade->setSpacing(1);
    layout->addWidget(corpo, 1);
    auto* titulo = new QLabel(caption, g->quadro);
    titulo->setObjectName(name + QStringLiteral("_Caption"));
    titulo->setProperty("ribbonGroupCaption", true);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    // The cast holds because addPage gives each strip a QHBoxLayout. With two groups and the
    // stretch the count is 3, so the new group goes in at index 2 and the stretch stays last.
    auto* pl = static_cast<QHBoxLayout*>(p->layout());
    pl->insertWidget(pl->count() - 1, g->quadro);
    // Read before the move, which leaves g empty.
    QWidget* w = g->quadro;
    d->grupos.push_back(std::move(g));
    return w;
}

QWidget* Ribbon::group(const QString& name) const
{
    Private::Grupo* g = d->grupo(name);
    return g ? g->quadro : nullptr;
}

QStringList Ribbon::groupNames(const QString& pageName) const
{
    QWidget* p = d->conteudos.value(pageName);
    QStringList r;
    if (!p)
        return r;
    // The layout gives the order on screen; its stretch has no widget and is skipped.
    QLayout* l = p->layout();
    for (int i = 0; i < l->count(); ++i) {
        if (QWidget* w = l->itemAt(i)->widget())
            r << w->objectName();
    }
    return r;
}

void Ribbon::destroyGroup(const QString& name)
{
    auto& gs = d->grupos;
    const auto it = std::find_if(gs.begin(), gs.end(), [&](const auto& g) { return g->nome == name; });
    if (it == gs.end())
        return;
    // Saved first, because erase frees the record that holds it. Deleting the frame takes its
    // buttons and lists along.
    QFrame* quadro = (*it)->quadro;
    gs.erase(it);
    delete quadro;
}

QToolButton* Ribbon::addLargeAction(const QString& group, QAction* action)
{
    return d->acrescenta(group, action, true, nullptr);
}

QToolButton* Ribbon::addSmallAction(const QString& group, QAction* action)
{
    return d->acrescenta(group, action, false, nullptr);
}

QToolButton* Ribbon::addDropDown(const QString& group, QAction* action, const QList<QAction*>& items, bool large,
                                 bool ownCommand)
{
    auto* lista = new QMenu;
    lista->setObjectName(action->objectName() + QStringLiteral("Lista"));
    for (QAction* item : items) {
        lista->addAction(item);
        d->vigia(item);
    }
    QToolButton* b = d->acrescenta(group, action, large, lista);
    // Without a button the list has no parent, so it is deleted here; its items are not owned by
    // it and survive.
    if (!b) {
        delete lista;
        return nullptr;
    }
    // MenuButtonPopup has the value 1, which the style sheet matches to style the arrow part. With
    // InstantPopup a click opens the list and does not trigger the action.
    b->setPopupMode(ownCommand ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    return b;
}

QList<QAction*> Ribbon::groupActions(const QString& group) const
{
    QList<QAction*> r;
    if (Private::Grupo* g = d->grupo(group)) {
        for (const auto& e : g->entradas) {
            if (e.acao)
                r.append(e.acao);
        }
    }
    return r;
}

QList<QAction*> Ribbon::dropDownItems(QAction* action) const
{
    for (const auto& g : d->grupos) {
        for (const auto& e : g->entradas) {
            // Plain buttons of the same action are passed over until an entry with a list turns
            // up; the first list found is returned.
            if (e.acao == action && e.lista)
                return e.lista->actions();
        }
    }
    return {};
}

QList<QToolButton*> Ribbon::buttons(QAction* action) const
{
    QList<QToolButton*> r;
    for (const auto& g : d->grupos) {
        for (const auto& e : g->entradas) {
            if (e.acao == action)
                r.append(e.botao);
        }
    }
    return r;
}

bool Ribbon::shows(QAction* action) const
{
    // A null would equal a QPointer whose action has gone and give a false hit.
    if (!action)
        return false;
    for (const auto& g : d->grupos) {
        for (const auto& e : g->entradas) {
            if (e.acao == action || (e.lista && e.lista->actions().contains(action)))
                return true;
        }
    }
    return d->acoesAplicacao.contains(action) || d->acoesRapidas.contains(action);
}

// The delete emits destroyed, and in the ribbon's thread esquece has removed the buttons by the
// time this returns. Pointers to them obtained earlier from buttons() are then invalid.
void Ribbon::destroyAction(QAction* action)
{
    delete action;
}

} // namespace nvx::ui
