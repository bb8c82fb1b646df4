#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

class QWidget;

namespace nvx::core {

// What a caller writes into a screen after creating it and before showing it, in
// order. `componente` is the objectName of one of the screen's components, empty
// for the screen itself, or "AuxCtr" for a column (`propriedade`) of the order-header
// buffer that the order screen writes after its creation; `propriedade` is "Caption", "Hint", "Text", "Visible",
// "Enabled", "Width", "Font.Color", "Date", a public field of the screen ("vCFOP",
// "PesqDir"), or a routine of the screen to run, written with "()" ("Incluir()").
struct Ajuste {
    QString componente;
    QString propriedade;
    QVariant valor;
};

struct PresetTela {
    QString tela;                // class of the screen: "TFrmCabNF"
    std::vector<Ajuste> ajustes;

    // The last value given to that property of that component; invalid when none.
    QVariant valor(const QString& componente, const QString& propriedade) const;
    bool tem(const QString& componente, const QString& propriedade) const
    {
        return valor(componente, propriedade).isValid();
    }
};

// The screens that the main window's commands and the screens of other subsystems
// open by name, because the caller's library cannot link the screen's own. Each
// subsystem registers its screens at start-up with the function that creates one,
// applies the presets, shows it modally and frees it.
using AbreTela = std::function<void(const PresetTela&)>;

void registraTela(const QString& tela, AbreTela abre);
// A screen that takes no presets: created, shown modally and freed.
template <class Tela>
void registraTelaSimples(const QString& tela)
{
    registraTela(tela, [](const PresetTela&) {
        Tela f;
        f.showModal();
    });
}
bool telaRegistrada(const QString& tela);
// Opens the screen of the preset; a screen nobody registered opens the shared
// placeholder, which names it and the command that asked for it.
void abreTela(const PresetTela& preset, const QString& comando);

// A screen opened to choose a record answers with the chosen record's fields, or an
// empty map when the user chose nothing. Registered like the screens above, so that
// a screen picks from a registry of another subsystem without linking it.
using EscolheEmTela = std::function<QVariantMap(const PresetTela&, QWidget* parent)>;

void registraEscolha(const QString& tela, EscolheEmTela escolhe);
// The chosen record's fields; a choice nobody registered opens the placeholder and
// answers empty.
QVariantMap escolheEmTela(const PresetTela& preset, QWidget* parent, const QString& comando);

// A code and its name picked in the generic code registry ("TFrmCad") over the rows
// of `sql`, under the registry's caption; false when nothing was picked.
bool escolheNoCadastro(const QString& caption, const QString& sql, QString& codigo, QString& nome, QWidget* parent);

// One preset of a component of `tela` (an Ajuste whose componente is not empty):
// "Visible", "Enabled", "Hint", "Width", the "Caption" of a label, the "Text" of a line edit, the
// "Checked" of a check box. A component the screen lacks, or another property, is
// passed over.
void AplicaAjusteComponente(QWidget& tela, const Ajuste& ajuste);

void limpaTelas();

} // namespace nvx::core
