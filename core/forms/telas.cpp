/*
 * Keeps two process-wide tables from screen name to function, one for screens that are simply
 * opened and one for those that answer with a record, and applies presets to a screen's widgets.
 * The opening functions look the name up and fall back to the placeholder when nothing is
 * registered. Registration must therefore come before the call, and registering a name again
 * replaces its function.
 */
#include "core/forms/telas.h"
#include "core/forms/telapendente.h"
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

namespace nvx::core {

namespace {
QHash<QString, AbreTela>& tabela()
{
    static QHash<QString, AbreTela> t;
    return t;
}

QHash<QString, EscolheEmTela>& escolhas()
{
    static QHash<QString, EscolheEmTela> t;
    return t;
}
} // namespace

QVariant PresetTela::valor(const QString& componente, const QString& propriedade) const
{
    // Searches from the end, with exact names: after Text "A" and then Text "B" for one component,
    // the answer is "B".
    for (auto it = ajustes.rbegin(); it != ajustes.rend(); ++it) {
        if (it->componente == componente && it->propriedade == propriedade)
            return it->valor;
    }
    return {};
}

void registraTela(const QString& tela, AbreTela abre)
{
    tabela().insert(tela, std::move(abre));
}

bool telaRegistrada(const QString& tela)
{
    return tabela().contains(tela);
}

void abreTela(const PresetTela& preset, const QString& comando)
{
    // A copy: the screen may register or replace screens while it is open.
    if (const AbreTela abre = tabela().value(preset.tela)) {
        abre(preset);
        return;
    }
    AbreTelaPendente(preset, comando);
}

void registraEscolha(const QString& tela, EscolheEmTela escolhe)
{
    escolhas().insert(tela, std::move(escolhe));
}

QVariantMap escolheEmTela(const PresetTela& preset, QWidget* parent, const QString& comando)
{
    // Held as a copy, so the function survives a change to the table while it runs.
    if (const EscolheEmTela escolhe = escolhas().value(preset.tela))
        return escolhe(preset, parent);
    AbreTelaPendente(preset, comando);
    return {};
}

bool escolheNoCadastro(const QString& caption, const QString& sql, QString& codigo, QString& nome, QWidget* parent)
{
    // The empty component names address the screen itself. The caption also serves as the command
    // if the placeholder has to open.
    const PresetTela preset{QStringLiteral("TFrmCad"),
                            {{QString(), QStringLiteral("Caption"), caption}, {QString(), QStringLiteral("SQL"), sql}}};
    const QVariantMap escolhido = escolheEmTela(preset, parent, caption);
    // Returns before the assignments, so codigo and nome keep the caller's values when nothing was
    // picked.
    if (escolhido.isEmpty())
        return false;
    codigo = escolhido.value(QStringLiteral("CODIGO")).toString();
    nome = escolhido.value(QStringLiteral("NOME")).toString();
    return true;
}

void limpaTelas()
{
    tabela().clear();
    escolhas().clear();
}

void AplicaAjusteComponente(QWidget& tela, const Ajuste& a)
{
    // An empty name must not reach findChild, where a null name matches any child.
    QWidget* w = a.componente.isEmpty() ? nullptr : tela.findChild<QWidget*>(a.componente);
    if (!w)
        return;
    const QString& p = a.propriedade;
    if (p == QLatin1String("Visible"))
        w->setVisible(a.valor.toBool());
    else if (p == QLatin1String("Enabled"))
        w->setEnabled(a.valor.toBool());
    else if (p == QLatin1String("Hint"))
        w->setToolTip(a.valor.toString());
    else if (p == QLatin1String("Width"))
        w->setFixedWidth(a.valor.toInt());
    else if (auto* l = qobject_cast<QLabel*>(w); l && p == QLatin1String("Caption"))
        l->setText(a.valor.toString());
    else if (auto* c = qobject_cast<QCheckBox*>(w); c && p == QLatin1String("Checked"))
        c->setChecked(a.valor.toBool());
    else if (auto* e = qobject_cast<QLineEdit*>(w); e && p == QLatin1String("Text"))
        e->setText(a.valor.toString());
}

} // namespace nvx::core
