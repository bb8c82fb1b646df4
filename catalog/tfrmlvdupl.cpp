/*
 * Builds the merge screen and runs it as two symmetrical sides, numbered 1 and 2, each with a code
 * field, a query and six labels. procura loads the product typed on a side and mostra copies the
 * row, or blanks, into that side's labels; an open query is the sign that a product is loaded.
 * BtnOKClick checks the pair, asks, looks both codes up again and only then calls JuntarEExcluir.
 * Afterwards both queries are closed, so the next pair has to be loaded afresh.
 */
#include "catalog/tfrmlvdupl.h"
#include "catalog/duplicados.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::u8;
using nvx::core::DM;

namespace {

// Each entry is both the column read from livros and the tail of a label's object name. Rotulos
// runs parallel to it by index, and the constructor's loop to 6 must change along with both
// arrays.
const char* const Campos[] = {"ISBN1", "AUTHOR", "TITLE", "EDITION", "ANO", "SELLPR"};
const char* const Rotulos[] = {"ISBN:", "Autor:", "Título:", "Edição:", "Ano:", "Valor:"};

// Catches what the handler throws, because an exception must not travel out of a Qt slot into the
// event loop. The button is also the connection's context, so the connection ends with it.
void liga(QPushButton* b, std::function<void()> f)
{
    QObject::connect(b, &QPushButton::clicked, b, [f = std::move(f)] {
        try {
            f();
        } catch (...) {
            core::TrataExcecao(std::current_exception());
        }
    });
}

} // namespace

void preparaJanela(core::TfrmStatus& janela)
{
    janela.Barra1->setVisible(true);
    janela.Image2->setVisible(true);
    janela.setWindowTitle(core::principal().vSfw + u8(" - Junção de Produtos"));
    janela.lbl1->setText(QStringLiteral("Aguarde..."));
    janela.Mostra();
}

// Both queries are tied to DM's connection in the initialiser list, so DM must exist before this
// screen is created.
TFrmLvDupl::TFrmLvDupl(QWidget* parent) : TFrmBase(parent), Lv1(&DM->connection()), Lv2(&DM->connection())
{
    setObjectName(QStringLiteral("FrmLvDupl"));
    setWindowTitle(QStringLiteral("Produto Duplicado"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    for (int lado = 1; lado <= 2; ++lado) {
        auto* g = new QGroupBox(lado == 1 ? u8("Código que será EXCLUÍDO") : u8("Código que será MANTIDO"), this);
        auto* grade = new QGridLayout(g);
        grade->addWidget(core::CriaRotulo(g, lado == 1 ? "LblCodigo1" : "LblCodigo2", "Código"), 0, 0);
        auto* e = new QLineEdit(g);
        e->setObjectName(lado == 1 ? QStringLiteral("Edit1") : QStringLiteral("Edit2"));
        e->setToolTip(lado == 1 ? u8("Digite o código do produto que será excluído")
                                : u8("Digite o código do produto que será mantido"));
        core::Maiusculas(e);
        // The filter gives the field its lookup on Enter and on losing focus; see eventFilter.
        e->installEventFilter(this);
        grade->addWidget(e, 0, 1);
        auto* b = core::CriaBotao(g, lado == 1 ? "Btn1" : "Btn2", "", 5, "Pesquisa Código");
        grade->addWidget(b, 0, 2);
        for (int i = 0; i < 6; ++i) {
            grade->addWidget(core::CriaRotulo(g, "", Rotulos[i]), i + 1, 0);
            // Names the value label after side and column, such as Lv1TITLE or Lv2SELLPR. mostra
            // finds it by that name and uses the result unchecked, so both places must build the
            // name alike.
            grade->addWidget(core::CriaRotulo(g, QStringLiteral("Lv%1%2").arg(lado).arg(QLatin1String(Campos[i])).toLatin1().constData()),
                             i + 1, 1, 1, 2);
        }
        raiz->addWidget(g);
        (lado == 1 ? Edit1 : Edit2) = e;
        (lado == 1 ? Btn1 : Btn2) = b;
    }
    auto* painel = new QHBoxLayout;
    LblQtde = core::CriaRotulo(this, "LblQtde", "0");
    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 9, "Junta os produtos");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 2, "Sai da rotina");
    BtnOrfaos = core::CriaBotao(this, "BtnOrfaos", "Orfãos", 9, "Junta os produtos da tabela ORFAOS");
    painel->addWidget(LblQtde);
    painel->addStretch();
    for (QPushButton* b : {BtnOK, BtnOrfaos, BtnCancelar})
        painel->addWidget(b);
    raiz->addLayout(painel);

    liga(Btn1, [this] { Btn1Click(); });
    liga(Btn2, [this] { Btn2Click(); });
    liga(BtnOK, [this] { BtnOKClick(); });
    liga(BtnOrfaos, [this] { BtnOrfaosClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    for (int lado = 1; lado <= 2; ++lado) {
        // The statement is set once per side and procura only changes the nbook parameter. With
        // the query still closed, mostra just blanks the labels.
        lv(lado).setSql(QStringLiteral("select * from livros where nbook=:nbook"));
        mostra(lado);
    }
}

// Looks up codes written by the caller before showing. Side 2 comes last, so when both are found
// the focus ends on BtnOK.
void TFrmLvDupl::formShow()
{
    if (!Edit1->text().isEmpty())
        procura(1);
    if (!Edit2->text().isEmpty())
        procura(2);
    const bool suporte = core::EhUsuarioSuporte(core::principal().vUsuario);
    BtnOrfaos->setVisible(suporte);
    LblQtde->setVisible(suporte);
}

bool TFrmLvDupl::eventFilter(QObject* alvo, QEvent* evento)
{
    const int lado = alvo == Edit1 ? 1 : alvo == Edit2 ? 2 : 0;
    if (lado == 0)
        return TFrmBase::eventFilter(alvo, evento);
    try {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // Returning true consumes the key, so Enter in a code field does nothing beyond
                // the lookup.
                procura(lado);
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut && !lv(lado).active()) {
            procura(lado);
        }
    } catch (...) {
        core::TrataExcecao(std::current_exception());
    }
    return TFrmBase::eventFilter(alvo, evento);
}

// A blank field returns true and leaves the query as it was, so true alone does not mean a product
// is loaded; BtnOKClick tests active() for that.
bool TFrmLvDupl::procura(int lado)
{
    QLineEdit* e = edit(lado);
    if (e->text().trimmed().isEmpty())
        return true;
    db::Query& q = lv(lado);
    q.close();
    q.setParam(QStringLiteral("nbook"), e->text().trimmed());
    q.open();
    if (q.isEmpty()) {
        // Closing on no match keeps the rule that an active query holds a product. The mostra that
        // follows then clears whatever the side showed before.
        q.close();
        mostra(lado);
        ui::showMessage(u8("Código não encontrado!"));
        e->setFocus();
        return false;
    }
    mostra(lado);
    // Leads the user on: after the product to remove comes the code to keep, after that the OK
    // button.
    if (lado == 1)
        Edit2->setFocus();
    else
        BtnOK->setFocus();
    return true;
}

void TFrmLvDupl::mostra(int lado)
{
    db::Query& q = lv(lado);
    for (const char* c : Campos) {
        auto* l = findChild<QLabel*>(QStringLiteral("Lv%1%2").arg(lado).arg(QLatin1String(c)));
        QString texto;
        // A closed or empty query leaves texto empty, which is how the labels are wiped. SELLPR
        // alone is formatted as a number with two decimals; the other columns are shown as stored
        // text.
        if (q.active() && !q.isEmpty())
            texto = QLatin1String(c) == QLatin1String("SELLPR")
                        ? Bib::FormataNumero("###,##0.00", q[QStringLiteral("SELLPR")].asFloat())
                        : q[QString::fromLatin1(c)].asString();
        l->setText(texto);
    }
}

void TFrmLvDupl::BtnOKClick()
{
    // Compared trimmed, as procura searches, so "123" and "123 " count as the same product and
    // cannot be merged into itself.
    if (Edit1->text().trimmed() == Edit2->text().trimmed()) {
        ui::showMessage(u8("Os produtos selecionados possuem o mesmo código"), u8("Atenção"), ui::Icon::Error);
        return;
    }
    if (!Lv1.active() || !Lv2.active())
        return;
    if (!ui::confirm(u8("Confirma a operação?"), u8("Atenção")))
        return;
    // Another workstation may have merged or removed either product meanwhile.
    if (!procura(1) || !procura(2))
        return;
    {
        // The inner block ends the hourglass and the status window before the success message
        // appears. If the merge throws, everything below is skipped and the handler in liga
        // reports the error.
        core::Ampulheta ampulheta;
        core::JanelaStatus janela(this);
        preparaJanela(*janela);
        JuntarEExcluir(Edit1->text(), Edit2->text(), &*janela);
    }
    Lv1.close();
    Lv2.close();
    mostra(1);
    mostra(2);
    // Only the removed code is cleared. Edit2 keeps its code, so another duplicate can be merged
    // into the same product, and leaving that field loads it again.
    Edit1->clear();
    ui::showMessage(u8("Operação efetuada com sucesso!"));
    if (windowTitle().startsWith(QStringLiteral("Auditoria")))
        setModalResult(ui::mrOk);
}

void TFrmLvDupl::BtnOrfaosClick()
{
    // formShow only hides the button; the right itself is tested here, where the merge starts.
    if (!core::EhUsuarioSuporte(core::principal().vUsuario))
        return;
    core::Ampulheta ampulheta;
    core::JanelaStatus janela(this);
    preparaJanela(*janela);
    JuntarOrfaos(&*janela, [this](int n) {
        LblQtde->setText(QString::number(n));
        // repaint draws at once, since the event loop does not get to run normally while
        // JuntarOrfaos is working.
        LblQtde->repaint();
    });
}

} // namespace nvx::catalog
