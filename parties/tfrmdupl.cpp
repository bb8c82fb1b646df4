/*
 * Lays out the shared dialog for merging two codes and runs its OK. Each code is typed or comes
 * from a picker, and a change of either edit asks the subclass, through nomeDigitado, for the name
 * to show beside it. BtnOKClick reads only the two edits, not the labels, checks and confirms
 * them, then hands the codes to the subclass's junta, which reports failure by throwing.
 */
#include "parties/tfrmdupl.h"

#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/juncaopartes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::parties {

// The struct is copied but its char pointers are not, so the texts passed in must outlive the
// dialog; string literals do. None may be null, since the empty ones are recognised by reading
// their first character.
TFrmDupl::TFrmDupl(QWidget* parent, const Textos& textos) : TFrmBase(parent), textos_(textos)
{
    auto* lay = new QVBoxLayout(this);
    if (*textos.aviso) {
        QLabel* aviso = core::CriaRotulo(this, "Label1", textos.aviso);
        aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        lay->addWidget(aviso);
    }
    // The edit, button and label parameters are references to the members, so each call fills its
    // own set.
    const auto grupo
        = [&](const char* titulo, QLineEdit*& edit, const char* nomeEdit, QPushButton*& botao, const char* nomeBotao,
              const char* textoBotao, const char* dica, QLabel*& nome, const char* nomeLabel) {
              auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
              auto* l = new QGridLayout(g);
              l->addWidget(new QLabel(QString::fromUtf8(textos.rotulo), g), 0, 0);
              edit = new QLineEdit(g);
              edit->setObjectName(QString::fromLatin1(nomeEdit));
              if (*textos.dicaEdit)
                  edit->setToolTip(QString::fromUtf8(textos.dicaEdit));
              core::Maiusculas(edit);
              l->addWidget(edit, 0, 1);
              botao = core::CriaBotao(g, nomeBotao, textoBotao, 0, dica);
              l->addWidget(botao, 0, 2);
              nome = core::CriaRotulo(g, nomeLabel);
              l->addWidget(nome, 1, 1, 1, 2);
              lay->addWidget(g);
              // The label pointer is captured by value because the lambda outlives this
              // constructor. nomeDigitado is pure virtual here, so no edit may change its text
              // before the subclass is built.
              connect(edit, &QLineEdit::textChanged, this, [this, nome](const QString& t) {
                  const QString n = nomeDigitado(t.trimmed());
                  if (!n.isNull())
                      nome->setText(n);
              });
          };
    grupo("Código que será EXCLUÍDO", Edit1, "Edit1", BtnEditora, "BtnEditora", "&E", textos.dicaBotao1, LblEditora,
          "LblEditora");
    grupo("Código que será MANTIDO", Edit2, "Edit2", BtnEditora2, "BtnEditora2", textos.botao2, textos.dicaBotao2,
          LblEditora2, "LblEditora2");
    auto* botoes = new QHBoxLayout;
    BtnOK = core::CriaBotao(this, "BtnOK", "OK", 9, "Confirma a operação");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "Cancelar", 10, "Cancela a operação");
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    LISTA_IMAGENS(this);

    Liga(BtnEditora, [this] { escolhe(Edit1, LblEditora, Edit2); });
    Liga(BtnEditora2, [this] { escolhe(Edit2, LblEditora2, BtnOK); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

// An empty map from the picker leaves the edit, the label and the focus as they were.
void TFrmDupl::escolhe(QLineEdit* edit, QLabel* nome, QWidget* proximo)
{
    const QVariantMap e
        = core::escolheEmTela({QString::fromLatin1(textos_.tela), {{QString(), QStringLiteral("AbIncluir"), false}}},
                              this, QStringLiteral("BtnEditoraClick"));
    if (e.isEmpty())
        return;
    edit->setText(e.value(QStringLiteral("CODIGO")).toString());
    // The name goes in after the code: setText fires textChanged, whose handler may write another
    // name or clear the label.
    nome->setText(e.value(QStringLiteral("NOME")).toString());
    proximo->setFocus();
}

void TFrmDupl::BtnOKClick()
{
    const QString antigo = Edit1->text().trimmed(), novo = Edit2->text().trimmed();
    // Equal codes first, so two empty edits say so too.
    if (antigo == novo) {
        ui::ui().message(QStringLiteral("Atenção"), QString::fromUtf8(textos_.mesmoCodigo), ui::Icon::Error);
        return;
    }
    if (antigo.isEmpty() || novo.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Preencha os dois campos para continuar."),
                         ui::Icon::Warning);
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Confirma a operação?"), ui::Icon::Question,
                         ui::Yes | ui::No)
        != ui::Yes)
        return;
    {
        // The inner block ends ampulheta before the success message; the error paths switch it off
        // by hand because their message opens while it still exists.
        core::Ampulheta ampulheta;
        try {
            junta(antigo, novo);
        } catch (const RecusaJuncao& r) {
            // A refusal shows its own text, while other exceptions pass through ReescreveMensagem
            // first. Both paths return with the two codes still typed, ready to be corrected.
            ampulheta.desliga();
            ui::ui().message(QStringLiteral("Atenção"),
                             u8("Não foi possível excluir o código. Verifique\r") + r.mensagem(), ui::Icon::Error);
            return;
        } catch (const std::exception& e) {
            ampulheta.desliga();
            ui::ui().message(QStringLiteral("Atenção"),
                             u8("Não foi possível excluir o código. Verifique\r")
                                 + core::ReescreveMensagem(QString::fromUtf8(e.what())),
                             ui::Icon::Error);
            return;
        }
    }
    Edit1->clear();
    // Clearing the edit is not enough, as nomeDigitado may return a null string, which leaves the
    // old name standing.
    LblEditora->clear();
    ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Operação efetuada com sucesso!"),
                     ui::Icon::Information);
}

} // namespace nvx::parties
