/*
 * Attaches an already issued NF-e to an order in two steps. Choosing a file reads it into Nota and
 * vChaveNFe and fills the read-only fields; OK compares that note with Contexto and the database,
 * then stores a copy and leaves its path in XML. Both steps rely on FrmNFE, whose component and
 * folder settings are used, so it must exist before the dialog is operated. The caller should read
 * XML only after the dialog ends with mrOk.
 */
#include "invoicing/posterior/tfrmgravanfepos.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tconfiguracoesnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cmath>

namespace nvx::invoicing {

namespace {

// Read-only, because the fields merely mirror the file: validation uses Nota, not these texts.
QLineEdit* campoLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// "5929" and "5115" count as the plain sale of their direction.
QString cfopEquivalente(const QString& cfop)
{
    // Looks at the last three digits and keeps the first: "5929" becomes "5102" and "6115" becomes
    // "6102", while "5405" comes back unchanged.
    const QString resto = cfop.mid(1, 3);
    return resto == QLatin1String("929") || resto == QLatin1String("115") ? cfop.left(1) + QStringLiteral("102") : cfop;
}

} // namespace

TFrmGravaNFePos::TFrmGravaNFePos(const ContextoNFePos& contexto, QWidget* parent) : TFrmPerg(parent), Contexto(contexto)
{
    setObjectName(QStringLiteral("FrmGravaNFePos"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica Posterior"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    lay->addWidget(core::CriaRotulo(corpo, "LblTitulo", "Gravação de NFe emitida"));
    auto* linha = new QHBoxLayout;
    ArqXML = campoLeitura(corpo, "ArqXML");
    BtnArqXML = core::CriaBotao(corpo, "BtnArqXML", "...");
    connect(BtnArqXML, &QPushButton::clicked, this, [this] { BtnArqXMLClick(); });
    linha->addWidget(ArqXML, 1);
    linha->addWidget(BtnArqXML);
    lay->addLayout(linha);
    auto* form = new QFormLayout;
    NatOp = campoLeitura(corpo, "NatOp");
    Numero = campoLeitura(corpo, "Numero");
    Serie = campoLeitura(corpo, "Serie");
    Destinatario = campoLeitura(corpo, "Destinatario");
    DtEmissao = campoLeitura(corpo, "DtEmissao");
    ValorNF = campoLeitura(corpo, "ValorNF");
    form->addRow(QStringLiteral("Natureza:"), NatOp);
    form->addRow(QStringLiteral("Número:"), Numero);
    form->addRow(QStringLiteral("Série:"), Serie);
    form->addRow(QStringLiteral("Destinatário:"), Destinatario);
    form->addRow(QStringLiteral("Emissão:"), DtEmissao);
    form->addRow(QStringLiteral("Valor:"), ValorNF);
    lay->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("Gravar"));
    BtnCancelar->setText(QStringLiteral("Sair"));
}

void TFrmGravaNFePos::BtnArqXMLClick()
{
    nfe::TNvNFe& nfe = *FrmNFE->NvNFe;
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Selecione o arquivo XML"),
                                                  nfe.Configuracoes().Arquivos().PathSalvar(),
                                                  QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"));
    // Cancelling keeps the note that was read before, if there was one.
    if (arquivo.isEmpty())
        return;
    try {
        // The workstation's date, as the component is configured for reading files.
        FrmNFE->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate::currentDate());
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    // Read into a local, so a file that fails leaves Nota, the key and the displayed fields as
    // they were, still matching each other.
    NFeExterna lida;
    const QString erro = LeNFeExterna(nfe, arquivo, lida);
    if (!erro.isEmpty()) {
        ui::error(erro);
        return;
    }
    Nota = lida;
    // The key may be empty here; the note is then still displayed, and ValidaOperacao refuses it
    // on OK.
    vChaveNFe = lida.chave;
    ArqXML->setText(arquivo);
    NatOp->setText(lida.natOp);
    Numero->setText(QString::number(lida.numero));
    Serie->setText(QString::number(lida.serie));
    DtEmissao->setText(lida.dtEmissao.toString(QStringLiteral("dd/MM/yyyy")));
    Destinatario->setText(lida.destinatario);
    ValorNF->setText(Bib::FormataNumero("###,##0.00", lida.vNF));
}

// Returns false so that a failed check can show its message and leave ValidaOperacao in one
// statement.
bool TFrmGravaNFePos::recusa(const QString& texto)
{
    ui::error(texto, QStringLiteral("Atenção !!!"));
    return false;
}

bool TFrmGravaNFePos::ValidaOperacao()
{
    // Also catches OK pressed before any file was read, since the key is then still empty.
    if (vChaveNFe.isEmpty())
        return recusa(QStringLiteral("XML sem chave de autorização"));
    db::Connection& c = core::DM->connection();
    // Reduced to digits, as the stored number may carry punctuation and would otherwise not match
    // the note's.
    const QString cnpjEmpresa =
        SoDigitos(c.scalar(QStringLiteral("select cgc from empresa where filial=?"), {core::principal().vFilial}).toString());
    // The issuer is checked twice, in the note's own data and in the document embedded in the
    // access key; both must be the current branch's CNPJ.
    if (Nota.emitente != cnpjEmpresa || nfe::DocumentoEmissorDaChave(vChaveNFe) != cnpjEmpresa)
        return recusa(QStringLiteral("NFe emitida por outro CNPJ"));
    // "EX" marks an addressee abroad, who has no CNPJ or CPF to compare, so the party check is
    // skipped for it.
    if (Nota.destUF != QLatin1String("EX") && Nota.destCNPJCPF != SoDigitos(Contexto.cgc))
        return recusa(QStringLiteral("Destinatário da NFe diferente do Pedido"));
    // Amounts compared, a difference below one real accepted (rounding of the other program).
    if (!(std::fabs(Contexto.vValor - Nota.vNF) < 1.0))
        return recusa(QStringLiteral("Valor da NFe diferente do Pedido"));
    // The same number may exist under another party, series, direction or branch; only a match on
    // all of these, with type NE, counts as a duplicate.
    if (c.scalar(QStringLiteral("select count(*) from nfiscal where cliforn=? and nf=? and tpnf='NE' and es=? and filial=?"
                                " and serie=?"),
                 {Contexto.cliforn, Nota.numero, vES, core::principal().vFilial, QString::number(Nota.serie)})
            .toInt()
        > 0)
        return recusa(QStringLiteral("NFe já cadastrada!"));
    const QString cfop = cfopEquivalente(Nota.cfop);
    QSqlQuery& q = c.select(QStringLiteral("select estado, stestado from tpop where codigo=?"), {Contexto.vOP});
    // If the operation code is not in tpop both stay empty, and then only the special codes 118
    // and 949 can still get through.
    QString estado, stestado;
    if (q.next()) {
        estado = q.value(0).toString().trimmed();
        stestado = q.value(1).toString().trimmed();
    }
    q.finish();
    // Only the second and third digits are compared, so the first and last may differ. With estado
    // "5102" a note with "6108" passes, since both give "10"; with stestado "5405" a note with
    // "5403" passes on "40".
    const QString meio = cfop.mid(1, 2);
    if ((!estado.isEmpty() && meio == estado.mid(1, 2)) || (!stestado.isEmpty() && meio == stestado.mid(1, 2))
        || cfop.mid(1, 3) == QLatin1String("118"))
        return true;
    const QString operacoes = QStringLiteral("Operação NFe : ") + Nota.natOp + QStringLiteral("\rOperação do Pedido: ")
                              + Contexto.natOp;
    // Code 949 is left to the user's decision, but only when the comparison above has not already
    // accepted it.
    if (cfop.mid(1, 3) == QLatin1String("949"))
        return ui::ui().message(QStringLiteral("Atenção !!!"),
                                operacoes + QStringLiteral("\rFoi utilizado CFOP Remessa/Outros. Continuar?"),
                                ui::Icon::Question, ui::Yes | ui::No, ui::No)
               == ui::Yes;
    return recusa(operacoes);
}

void TFrmGravaNFePos::BtnOKClick()
{
    if (!ValidaOperacao())
        return;
    QString destino;
    QString erro;
    try {
        // DefineCaminho runs first because caminhoXML, read on the next line, is the folder for
        // the note's issue date, not for today.
        FrmNFE->DefineCaminho(Nota.dtEmissao);
        erro = GuardaNFeExterna(Nota, FrmNFE->caminhoXML, destino);
    } catch (const std::exception& e) {
        // An exception and a returned error text end in the same variable, so both are reported
        // alike and keep the dialog open.
        erro = QString::fromUtf8(e.what());
    }
    if (!erro.isEmpty()) {
        ui::error(erro, QStringLiteral("Atenção !!!"));
        return;
    }
    // Set only after the copy was stored, so XML never names a file whose storing failed.
    XML = destino;
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
