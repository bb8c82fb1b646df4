/*
 * Asks what to do with the stock-take: choose the sheet for new entries, clear a sheet, or start a
 * new stock-take of a given type. The type and its group can be edited just for a new stock-take;
 * for the other actions the dialog shows the current ones locked. Changes of action, type and
 * publisher code run through MostraTipoBal, mudaTipo and mudaEditora, which keep the fields
 * consistent. Nothing is written here: the caller reads acao(), tipo() and grupo() after OK.
 */
#include "stock/balanco/tfrmbalsetup.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

TFrmBalSetup::TFrmBalSetup(const EstadoBalanco& atual, QWidget* parent) : TFrmPerg(parent), atual_(atual)
{
    setObjectName(QStringLiteral("FrmBalSetup"));
    setWindowTitle(QStringLiteral("Balanço - Setup"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    // The position of a choice is its meaning: acao() casts the index to AcaoBalanco, and index 4
    // unlocks the type fields. A changed order here has to be matched in the enum and in those
    // tests. The dialog opens on the sheet in use, index 1 for sheet 2.
    ACAO = new core::GrupoRadio(corpo, "ACAO", "O que deseja fazer?",
                                {"Incluir itens na Contagem 1", "Incluir itens na Contagem 2", "Zerar Contagem 1",
                                 "Zerar Contagem 2", "Zerar tudo /Iniciar novo Balanço"},
                                atual.folha == 2 ? 1 : 0);
    v->addWidget(ACAO);
    auto* grupo = new QGroupBox(QStringLiteral("Tipo de Balanço:"), corpo);
    grupo->setObjectName(QStringLiteral("GrpTipo"));
    auto* g = new QGridLayout(grupo);
    TipoBal = new QComboBox(grupo);
    TipoBal->setObjectName(QStringLiteral("TipoBal"));
    TipoBal->addItems({QStringLiteral("Geral"), QStringLiteral("Seção"), QStringLiteral("Fabr/Editora")});
    g->addWidget(TipoBal, 0, 0);
    LblGrupo = core::CriaRotulo(grupo, "LblGrupo");
    g->addWidget(LblGrupo, 0, 1, 1, 2);
    EdtSecao = new QComboBox(grupo);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    QSqlQuery& q = DM->connection().select(QStringLiteral("select codigo, nome from secao order by codigo"));
    while (q.next())
        EdtSecao->addItem(q.value(0).toString().trimmed() + QStringLiteral(" - ") + q.value(1).toString().trimmed(),
                          q.value(0).toString().trimmed());
    q.finish();
    // Filling an empty combo box selects its first item; this clears it, so a section has to be
    // chosen on purpose.
    EdtSecao->setCurrentIndex(-1);
    g->addWidget(EdtSecao, 1, 0, 1, 3);
    EdtEd = new QLineEdit(grupo);
    EdtEd->setObjectName(QStringLiteral("EdtEd"));
    EdtEd->setMaxLength(8);
    EdtEd->setToolTip(QStringLiteral("Digite o código da editora ou seção"));
    core::Maiusculas(EdtEd);
    BtnTipo = core::CriaBotao(grupo, "BtnTipo", "&F");
    LblNomeTipo = core::CriaRotulo(grupo, "LblNomeTipo");
    g->addWidget(EdtEd, 2, 0);
    g->addWidget(BtnTipo, 2, 1);
    g->addWidget(LblNomeTipo, 2, 2);
    v->addWidget(grupo);
    // Goes above what the base form has already laid out. The cast is unchecked and requires that
    // layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    connect(ACAO->grupo(), &QButtonGroup::idClicked, this, [this] {
        if (ACAO->currentIndex() == 4) {
            TipoBal->setEnabled(true);
            TipoBal->setCurrentIndex(0);
            EdtSecao->setCurrentIndex(-1);
            EdtEd->clear();
            // Called directly because setCurrentIndex(0) emits no signal when the type was already
            // 0, and the fields would then stay locked.
            mudaTipo();
        } else {
            MostraTipoBal();
        }
    });
    // Connected after the widgets exist: filling TipoBal already changes its index, and mudaTipo
    // uses fields created later. The publisher signal must precede MostraTipoBal, whose setText
    // brings up the name.
    connect(TipoBal, &QComboBox::currentIndexChanged, this, [this] { mudaTipo(); });
    connect(EdtEd, &QLineEdit::textChanged, this, [this] { mudaEditora(); });
    Liga(BtnTipo, [this] { BtnTipoClick(); });
    MostraTipoBal();
}

// Puts back the stock-take's current type and group and locks them, discarding what was typed for
// a new one. A type other than 1 or 2 shows as 0, and a section no longer in the list leaves the
// box empty.
void TFrmBalSetup::MostraTipoBal()
{
    TipoBal->setCurrentIndex(atual_.tipo == 1 || atual_.tipo == 2 ? atual_.tipo : 0);
    if (atual_.tipo == 1)
        EdtSecao->setCurrentIndex(EdtSecao->findData(atual_.grupo));
    if (atual_.tipo == 2)
        EdtEd->setText(atual_.grupo);
    mudaTipo();
    for (QWidget* w : std::initializer_list<QWidget*>{TipoBal, EdtSecao, EdtEd, BtnTipo})
        w->setEnabled(false);
}

void TFrmBalSetup::mudaTipo()
{
    const int t = TipoBal->currentIndex();
    const bool livre = ACAO->currentIndex() == 4;
    EdtSecao->setVisible(t == 1);
    EdtSecao->setEnabled(livre);
    EdtEd->setVisible(t == 2);
    BtnTipo->setVisible(t == 2);
    EdtEd->setEnabled(livre);
    BtnTipo->setEnabled(livre);
    LblNomeTipo->setVisible(t == 2);
    LblGrupo->setText(t == 1   ? QStringLiteral("Todas as seções")
                      : t == 2 ? QStringLiteral("Todos os Fabricantes/Editoras")
                               : QString());
}

// Runs at each change of the text but looks up the publisher just when the code has six
// characters. AbreCliforn has to succeed before DM->CF is read; otherwise the name is blank.
void TFrmBalSetup::mudaEditora()
{
    const QString codigo = EdtEd->text().trimmed();
    LblNomeTipo->setText(codigo.size() == 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo)
                             ? DM->CF[QStringLiteral("NOME")].asString().trimmed()
                             : QString());
}

void TFrmBalSetup::BtnTipoClick()
{
    const QVariantMap escolha = core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), true}}}, this, QStringLiteral("BtnTipoClick"));
    if (escolha.isEmpty())
        return;
    EdtEd->setText(escolha.value(QStringLiteral("CODIGO")).toString().trimmed());
    // Must follow the code: setText runs mudaEditora, which blanks the name for a code such as ED1
    // that isn't six characters long.
    LblNomeTipo->setText(escolha.value(QStringLiteral("NOME")).toString().trimmed());
}

AcaoBalanco TFrmBalSetup::acao() const
{
    return static_cast<AcaoBalanco>(ACAO->currentIndex());
}

int TFrmBalSetup::tipo() const
{
    return TipoBal->currentIndex() < 0 ? 0 : TipoBal->currentIndex();
}

// The group belongs to the type: a section's code is the item's data, not its shown text, and type
// 0 has no group. With no section selected the result is empty, which BtnOKClick tests for.
QString TFrmBalSetup::grupo() const
{
    switch (tipo()) {
    case 1:
        return EdtSecao->currentData().toString();
    case 2:
        return EdtEd->text().trimmed();
    default:
        return QString();
    }
}

// A new stock-take by section or publisher needs a group; without one the dialog stays open. The
// other actions close it with the type and group shown.
void TFrmBalSetup::BtnOKClick()
{
    if (acao() == AcaoBalanco::NovoBalanco && tipo() != 0 && grupo().isEmpty())
        return;
    setModalResult(ui::mrOk);
}

} // namespace nvx::stock
