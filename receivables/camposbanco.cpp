/*
 * Builds the bank fields in a caller's grid and later turns what they hold into the data of an
 * instalment file. criaCamposBanco has to run first, because the other methods use the widgets it
 * creates without testing them. From then on a new choice in DBSetBol refreshes the dependent
 * fields through DBSetBolChange. When the file is to be written, dadosDoArquivo checks the file
 * name and the settings row, while camposParcelas takes the fields as they stand on the screen.
 */
#include "receivables/camposbanco.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "receivables/configboleto.h"
#include "platform/ui/ui.h"
#include "receivables/listasetbol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::receivables {

// Occupies two grid columns, the caption at `coluna` and the edit at `coluna` + 1, so fields on
// one row are placed two columns apart, as 0, 2 and 4 are for the agreement row.
QLineEdit* CampoRotulado(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, const char* rotulo)
{
    g->addWidget(core::CriaRotulo(pai, "", rotulo), linha, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    g->addWidget(e, linha, coluna + 1);
    return e;
}

// The click handler keeps `destino` as a bare pointer, so the edit must live as long as the
// button; here both are children of `pai`.
QPushButton* SeletorArquivo(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, QLineEdit* destino)
{
    QPushButton* b = core::CriaBotao(pai, nome, "...", 0, "Selecione o arquivo");
    b->setAutoDefault(false);
    g->addWidget(b, linha, coluna);
    QObject::connect(b, &QPushButton::clicked, b, [destino] {
        core::Protegido([destino] {
            const QString arquivo = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), QString(),
                                                          QStringLiteral("Arquivo texto|*.txt"));
            // An empty answer keeps the path already in the field.
            if (!arquivo.isEmpty())
                destino->setText(arquivo);
        });
    });
    return b;
}

void CamposBanco::criaCamposBanco(QWidget* pai, QGridLayout* b)
{
    b->addWidget(core::CriaRotulo(pai, "", "Banco"), 0, 0);
    DBSetBol = new QComboBox(pai);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    b->addWidget(DBSetBol, 0, 1);
    LblSetBol = core::CriaRotulo(pai, "LblSetBol");
    Conta = core::CriaRotulo(pai, "Conta", "Conta: ");
    b->addWidget(LblSetBol, 0, 2);
    b->addWidget(Conta, 0, 3);
    Convenio = CampoRotulado(pai, b, 1, 0, "Convenio", "Convênio");
    Carteira = CampoRotulado(pai, b, 1, 2, "Carteira", "Carteira");
    Variacao = CampoRotulado(pai, b, 1, 4, "Variacao", "Variação");
    Cobranca = new core::GrupoRadio(pai, "Cobranca", "", {"Simples", "Desconto"}, 0);
    Protesto = new QCheckBox(QStringLiteral("Com Protesto"), pai);
    Protesto->setObjectName(QStringLiteral("Protesto"));
    b->addWidget(Cobranca, 2, 0, 1, 2);
    b->addWidget(Protesto, 2, 2);
    NomeArq = CampoRotulado(pai, b, 3, 0, "NomeArq", "Arquivo");
    BtnSelArq = SeletorArquivo(pai, b, 3, 2, "BtnSelArq", NomeArq);
    // Connected last, when the widgets that DBSetBolChange passes on exist. The handler holds
    // `this`, so this object must outlive the combo's signals.
    QObject::connect(DBSetBol, &QComboBox::currentIndexChanged, pai,
                     [this] { core::Protegido([this] { DBSetBolChange(); }); });
}

void CamposBanco::DBSetBolChange()
{
    MostraSetBol(DBSetBol, LblSetBol, Conta, Convenio, Carteira, Variacao);
}

// Cobranca index 1 is "Desconto" and becomes true; "Simples", index 0, becomes false. The texts go
// out untrimmed.
CamposParcelas CamposBanco::camposParcelas() const
{
    return {Convenio->text(), Carteira->text(), Variacao->text(), Cobranca->currentIndex() == 1, Protesto->isChecked()};
}

bool CamposBanco::dadosDoArquivo(const QString& codigo, QString* nome, DadosRemessa* d) const
{
    *nome = NomeArq->text().trimmed();
    // `nome` has been written even when the answer is false, and `d` may be incomplete then, so
    // the caller must use neither.
    if (nome->isEmpty()) {
        ui::showMessage(QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
        return false;
    }
    if (!ConfigBoleto::le(core::DM->connection(), codigo, core::principal().vFilial, &d->config)) {
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(codigo));
        return false;
    }
    d->cgcEmpresa = core::DM->Empr[QStringLiteral("CGC")].asString().trimmed();
    d->razaoEmpresa = core::DM->Empr[QStringLiteral("RAZSOCIAL")].asString().trimmed();
    d->hoje = core::agoraServidor().date();
    return true;
}

} // namespace nvx::receivables
