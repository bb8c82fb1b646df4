// Confirming the header: the checks in their fixed order, the XML items read once,
// and the header handed to the order screen, which posts the operation.
#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_textos.h"
#include "core/forms/gruporadio.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/headers/camposcabecalho.h"
#include "invoicing/headers/regrascabecalho.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/db/memdataset.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace nvx::invoicing {

namespace {

// Turns the field's number into Currency, so the tests below compare raw() with zero instead of
// comparing a double.
Currency moedaCabecalho(const QLineEdit* e)
{
    return Currency::fromDouble(ValorDoCampo(e));
}

// Digits that fit 64 bits pass, and toLongLong also takes a leading sign. "12A", a decimal such as
// "1,5" and an empty text fail, which is why callers test for a blank number first.
bool numeroInteiro(const QString& t)
{
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

} // namespace

// Ends a check with a message and puts the user on the field to correct. It returns void so that
// BtnOKClick can write "return recusa(...)" in one statement. The modal result is not touched, so
// the header stays open for another try.
void TFrmCabNF::recusa(const QString& texto, QWidget* foco, const QString& caption)
{
    // From step 14 on the wait cursor is set, and it must be gone before the message shows. For
    // the earlier checks there is no override cursor, and Qt then ignores the call.
    QApplication::restoreOverrideCursor();
    if (caption.isEmpty())
        ui::showMessage(texto);
    else
        ui::ui().message(caption, texto, ui::Icon::Warning);
    if (foco && foco->isEnabled())
        foco->setFocus();
}

// Runs the checks cheapest first: field tests, then the party row, then the lookup of an existing
// note and the XML import. A refusal before the item review leaves the header open. Once the
// review has run, an exit without posting closes it with mrCancel. mrOk is given after the order
// screen has posted.
void TFrmCabNF::BtnOKClick()
{
    core::ContextoOperacao& ctx = core::contexto();
    const bool comXML = !arquivoXML_.isEmpty();
    const QString numero = NumNF->text().trimmed();
    const QString chave = ChaveNFe->text().trimmed();
    const QString titulo = Lbltit->text();
    const QString codigo = DBForn->text().trimmed();
    // 1.
    if ((vOP == QLatin1String("B") || vOP == QLatin1String("T") || vOP == QLatin1String("U")) && !comXML)
        return recusa(QStringLiteral("Selecione o arquivo XML"), BtnArqXML);
    // 2.
    if (TpNF->currentText() == QLatin1String("NE")) {
        // The key rules apply when a whole number was entered. A blank number skips them, and a
        // malformed one falls through to its own refusal in step 8.
        if (!numero.isEmpty() && numeroInteiro(numero)) {
            if (chave.isEmpty())
                return recusa(QStringLiteral("O número da Chave de Acesso é obrigatório para NFe de terceiros"), ChaveNFe);
            if (!ChaveValida()) {
                ChaveNFe->setFocus();
                return;
            }
            // A key typed for a file without protocol is the file's own.
            if (comXML && chave != Bib::SoNumeros(documento() ? documento()->infNFe.ID : QString()))
                return recusa(QStringLiteral("A chave digitada não corresponde ao arquivo XML"), ChaveNFe);
        }
        // Without an XML file the ICMS, ICMS ST and IPI amounts are summed, so 0 + 0 + 12.50 is
        // refused. This holds for NE even when the number is blank.
        if (!comXML
            && (moedaCabecalho(TValorICMS) + moedaCabecalho(TValorICMSST) + moedaCabecalho(TValorIPI)).raw() > 0)
            return recusa(QStringLiteral("Só é possível incluir manualmente notas sem impostos"), ChaveNFe);
    }
    // 3., 4.
    const QDate emissao = DataDoCampo(DtEmissao);
    // Must come before the comparison with today: an invalid QDate sorts before a valid one, so it
    // would pass as "not in the future".
    if (!emissao.isValid())
        return recusa(QStringLiteral("Digite/Selecione a data de emissão antes de continuar"), DtEmissao);
    // Today comes from the server clock, not from this machine. A note issued today is accepted.
    if (emissao > core::principal().fDataHoraServidor->pegaData())
        return recusa(QStringLiteral("A Data de Emissão não pode ser superior a data atual"), DtEmissao);
    // 5., 6.
    if (codigo.isEmpty())
        return recusa(QStringLiteral("Selecione o ") + titulo + QStringLiteral(" antes de continuar"), DBForn);
    // The rule depends on the label's text: code 000001 is refused when the form is asking for a
    // "Cliente", and passes under another title.
    if (titulo == QLatin1String("Cliente") && codigo == QLatin1String("000001"))
        return recusa(QStringLiteral("Esta operação não pode ser feita ao Consumidor"), DBForn);
    // 7. - 9.
    const bool comTipoCompra = !TpCompra->isHidden();
    // A hidden combo gives -1, the same value as a visible combo with no selection. That is why
    // the later "select a type" check also tests comTipoCompra.
    const int tipoCompra = comTipoCompra ? TpCompra->currentIndex() : -1;
    // Indexes 2 and 3 are the types that step 19 turns into "NFP Compra" and "Compra Simb"; for
    // these a note number is mandatory.
    if ((tipoCompra == 2 || tipoCompra == 3) && numero.isEmpty())
        return recusa(QStringLiteral("Digite o número da Nota Fiscal antes de continuar"), NumNF);
    if (!numero.isEmpty() && !numeroInteiro(numero)) {
        Bib::ValidaNumeroNF(numero);
        NumNF->setFocus();
        return;
    }
    if (comTipoCompra && tipoCompra < 0)
        return recusa(QStringLiteral("Selecione o tipo de compra antes de continuar"), TpCompra);
    // 10., 11.
    if (Serie->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Selecione a série antes de continuar"), Serie);
    // A zero products value is refused when there is a note number. With the number blank, zero
    // goes through.
    if (!numero.isEmpty() && moedaCabecalho(ValorProdNF).raw() == 0)
        return recusa(QStringLiteral("Digite o valor dos produtos antes de continuar"), ValorProdNF);
    // 12., 13.: the party row is the one typed or chosen.
    if (vTipo.isEmpty())
        DbFornChange();
    // Needs vTipo, hence the DbFornChange call above when it is still empty. It stands ahead of
    // the CNPJ comparisons and the reads of core::DM->CF further down.
    Bib::AbreCliforn(vTipo, codigo);
    const QString mesmoCNPJ = QStringLiteral("O ") + titulo + QStringLiteral(" deve ter o mesmo CNPJ/CPF da NFe");
    if (comXML && cnpjDaParte() != vCNPJNFe)
        return recusa(mesmoCNPJ, DBForn);
    if (!comXML && !chave.isEmpty()) {
        // In the 44-digit access key, two digits of state and four of year and month come first,
        // so the issuer's CNPJ is the 14 digits from offset 6.
        if (cnpjDaParte() != chave.mid(6, 14))
            return recusa(mesmoCNPJ, DBForn);
        // The note number is the nine digits at offset 25 of the key. Going through toInt drops
        // the leading zeros: "000001234" becomes "1234". It replaces whatever was typed in NumNF.
        NumNF->setText(QString::number(chave.mid(25, 9).toInt()));
    }
    // A foreign currency needs its rate.
    if (!MoedaNF->currentText().startsWith(QLatin1Char('R')) && ValorDoCampo(CambioNF) <= 0)
        return recusa(QStringLiteral("Informe a taxa de câmbio"), CambioNF);
    // 14.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read again because the key may just have rewritten NumNF; "numero" still holds the text as
    // it was typed.
    const QString nf = NumNF->text().trimmed();
    // A blank number cannot be a duplicate, so the lookup is skipped for it. Otherwise party,
    // number, type, branch and series together identify the note.
    if (!nf.isEmpty()
        && sales::NotaEntradaCadastrada(core::DM->connection(), codigo, nf.toInt(), TpNF->currentText(), core::principal().vFilial,
                                        Serie->text().trimmed()))
        return recusa(QStringLiteral("Nota fiscal já cadastrada!"), NumNF, QStringLiteral("Atenção !!!"));
    // 15.
    if (LblProcesso->text() == QLatin1String("NFe Complementar de Valor") && NFDevSimb->text().trimmed().isEmpty()
        && PedDevSimb->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Digite a NF ou Pedido para continuar"), NFDevSimb);
    // 16.
    if (vOP != QLatin1String("B") && !ChecaCF()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // 17.
    static const char* const usos[] = {"Comercial", "Consumo", "Imobilizado"};
    // The array follows the order of the combo's entries, so a new entry there needs one here too.
    // No selection gives -1, which is raised to 0 and counts as "Comercial".
    vTipoUtilizacao = QString::fromUtf8(usos[std::max(0, TpUtilizacao->currentIndex())]);
    // 18.
    bool revisou = false;
    if (comXML) {
        XMLOK = false;
        // The import is kept between clicks: if a later step fails while the header stays open,
        // pressing OK again does not read the file twice. The notes are saved in obsXML_ because
        // the local text is lost on return.
        if (!XMLImportado) {
            QString obs;
            const QString fj = core::DM->CF[QStringLiteral("FJ")].asString().trimmed();
            XMLImportado = servicosCabecalho().ImportarXML(
                LeituraItensXML{arquivoXML_, vOP, codigo, Contribuinte, vTipoUtilizacao, vUF, fj, vTipo}, obs);
            obsXML_ = obs;
        }
        if (XMLImportado) {
            // These two depot returns take the imported items without a review, so revisou stays
            // false and a later failure leaves the header open.
            if (ctx.Op == QLatin1String("Ret Simb Dep") || ctx.Op == QStringLiteral("Ret Depósito")) {
                XMLOK = true;
            } else {
                RevisaoItensXML r;
                r.devolucao = vOP == QLatin1String("T");
                if (r.devolucao) {
                    Inclui_NRegAntDevSimbExame(QStringLiteral("T"), codigo);
                } else {
                    const bool codigoCompra = vOP == QLatin1String("5") || vOP == QLatin1String("6")
                                              || vOP == QLatin1String("A");
                    // Substitution needs a purchase code (5, 6 or A) and rows in AxReserva.
                    // Dividing and registering items are also allowed for B. For T the three flags
                    // keep the defaults of the structure.
                    r.substituir = codigoCompra && core::DM->AxReserva.active() && !core::DM->AxReserva.isEmpty();
                    r.dividir = r.cadastrar = codigoCompra || vOP == QLatin1String("B");
                }
                db::Query& cf = core::DM->CF;
                r.operacao = tipoCompra == 3 ? QStringLiteral("Compra Simbólica") : LblProcesso->text();
                r.cf = codigo;
                r.fj = cf[QStringLiteral("FJ")].asString().trimmed();
                r.uf = vUF;
                r.vOP = vOP;
                r.contribuinte = Contribuinte;
                r.tipoUtilizacao = vTipoUtilizacao;
                r.cliente = cf[QStringLiteral("NOME")].asString();
                r.endereco = QStringList{cf[QStringLiteral("ENDERECO")].asString().trimmed(),
                                         cf[QStringLiteral("NUM")].asString().trimmed(),
                                         cf[QStringLiteral("COMPLEMENTO")].asString().trimmed()}
                                 .join(QLatin1Char(' '));
                r.contato = cf[QStringLiteral("CONTATO")].asString().trimmed() + QLatin1Char(' ')
                            + cf[QStringLiteral("TEL")].asString().trimmed();
                r.cgc = cf[QStringLiteral("CGC")].asString();
                r.nf = QStringLiteral("NFe: ") + nf;
                r.valorNF = QStringLiteral("Valor: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ValorDoCampo(ValorNF), 'f', 2);
                // The review needs the user, so the wait cursor goes first. The restore further
                // down then finds nothing to undo.
                QApplication::restoreOverrideCursor();
                XMLOK = servicosCabecalho().RevisaItensXML(r);
                revisou = true;
            }
        }
        // A failed import returns with the header still open; a review that was not accepted
        // closes it with mrCancel.
        if (!XMLOK) {
            QApplication::restoreOverrideCursor();
            if (revisou)
                setModalResult(ui::mrCancel);
            return;
        }
        vOBSNF = obsXML_;
        db::MemDataSet& itens = core::DM->AuxPed;
        // The CFOP of the first item stands for the whole note; entregaAoPedido uses it for
        // "Entrada". With no items, vCFOP keeps its earlier value.
        if (itens.active() && !itens.isEmpty()) {
            itens.first();
            vCFOP = itens[QStringLiteral("CFOP")].asString().trimmed();
        }
    } else if (!chave.isEmpty()) {
        vOBSNF = QStringLiteral("** Nota fiscal incluida manualmente, sem uso do arquivo XML **");
    }
    // 19.
    if (tipoCompra == 1)
        ctx.Op = QStringLiteral("Vale/Compra");
    else if (tipoCompra == 2)
        ctx.Op = QStringLiteral("NFP Compra");
    else if (tipoCompra == 3)
        ctx.Op = QStringLiteral("Compra Simb");
    // 20.
    QApplication::restoreOverrideCursor();
    // Created after step 19 has settled ctx.Op, since entregaAoPedido chooses the CFOP, the notes
    // and the caption by it.
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela) {
        if (revisou)
            setModalResult(ui::mrCancel);
        return;
    }
    entregaAoPedido(*tela);
    // With accepted XML items the screen is arranged and its save button pressed from here, in
    // that order. Otherwise executa hands the screen to the user.
    if (XMLOK) {
        tela->ConfiguraTela();
        tela->BtnGravarClick();
    } else {
        tela->executa();
    }
    // 21.
    const bool gravou = !tela->gravarHabilitado();
    tela.reset();
    if (gravou) {
        // The XML is copied after a successful posting, so a cancelled note leaves no copy from
        // here.
        if (comXML)
            CopiaXMLFF(arquivoXML_);
        if (XMLOK && vOP == QLatin1String("T"))
            VendaDevSimbExame();
        setModalResult(ui::mrOk);
    } else if (revisou) {
        setModalResult(ui::mrCancel);
    }
}

// Fills the order screen and the AuxCtr buffer from the header. It relies on BtnOKClick having set
// XMLOK, vTipoUtilizacao, ctx.Op and the notes, and it must finish before the screen is arranged
// or run.
void TFrmCabNF::entregaAoPedido(sales::TelaPedido& tela)
{
    const core::ContextoOperacao& ctx = core::contexto();
    const QString codigo = DBForn->text().trimmed();
    const QString numero = NumNF->text().trimmed();
    const QString notaDev = NFDevSimb->text().trimmed();
    const QString pedDev = PedDevSimb->text().trimmed();
    const bool retornoDeposito = ctx.Op == QLatin1String("Ret Simb Dep") || ctx.Op == QStringLiteral("Ret Depósito");
    const double cambio = ValorDoCampo(CambioNF);
    const double valorNF = ValorDoCampo(ValorNF);
    // The reference replaces any notes already in vOBSNF, and the order wins when both order and
    // note are filled. It has to happen before OBS is written to AuxCtr below.
    if (retornoDeposito) {
        if (!pedDev.isEmpty())
            vOBSNF = QStringLiteral("REF PEDIDO DE SAIDA: ") + pedDev;
        else if (!notaDev.isEmpty())
            vOBSNF = QStringLiteral("REF NOTA FISCAL DE SAIDA: ") + notaDev;
    }
    tela.vOrigemNF = OrigemNota(XMLOK, vOP, vUF, valorNF);
    tela.SimplesNacional = SimplesNacional;
    tela.Contribuinte = Contribuinte;
    tela.vTipoUtilizacao = vTipoUtilizacao;
    tela.vUF = vUF;
    // An empty vFJ leaves the screen's own value in place.
    if (!vFJ.isEmpty())
        tela.vFJ = vFJ;
    // The buffer is started first; the calls that follow, and the totals near the end, write into
    // it.
    sales::IniciaAuxCtr();
    const QString vendedor = core::DM->CF.active() && !core::DM->CF.isEmpty()
                                 ? core::DM->CF[QStringLiteral("VENDEDOR")].asString().trimmed()
                                 : QString();
    sales::DefineAuxCtr(vOP, codigo, vTipo, vendedor);
    sales::GravaCampoAuxCtr(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("OBS"), vOBSNF, QStringLiteral("T"));
    sales::DefineNFAuxCtr(numero, TpNF->currentText(), Serie->text().trimmed(), QString());
    tela.vNF = numero;
    tela.vChaveNFe = ChaveNFe->text().trimmed();
    tela.vTpNF = TpNF->currentText();
    // The series is left out when the number is blank and the note value is exactly 1. A blank
    // number with a value of 250 still passes it.
    if (!(numero.isEmpty() && valorNF == 1))
        tela.vSerie = Serie->text().trimmed();
    tela.vDtEmissao = DataDoCampo(DtEmissao);
    // Tax bases and amounts go over as typed, with no exchange conversion, unlike the note,
    // products and discount values below.
    tela.BaseICMSNF = moedaCabecalho(TBaseICMS);
    tela.ICMSNF = moedaCabecalho(TValorICMS);
    tela.BaseICMSSTNF = moedaCabecalho(TBaseICMSST);
    tela.ICMSSTNF = moedaCabecalho(TValorICMSST);
    tela.IPINF = moedaCabecalho(TValorIPI);
    // Note, products and discount in reais, to the cent; the expenses as typed.
    tela.vValorNF = Currency::fromDouble(ConverteCambio(valorNF, cambio));
    tela.vValorProdNF = Currency::fromDouble(ConverteCambio(ValorDoCampo(ValorProdNF), cambio));
    tela.vDescNF = Currency::fromDouble(ConverteCambio(ValorDoCampo(DescontoNF), cambio));
    tela.vFreteNF = moedaCabecalho(TFrete);
    tela.vSegNF = moedaCabecalho(TSeguro);
    tela.vAcessNF = moedaCabecalho(TAcess);
    tela.vCambio = Currency::fromDouble(cambio);
    tela.vMoeda = MoedaNF->currentText();
    // The notes go through the header buffer's OBS, which the order screen adds to its
    // own notes when it arranges itself: handed twice they would show twice.
    if (retornoDeposito) {
        tela.vNatOP = LblProcesso->text().toUpper();
        tela.vCFOP = ctx.Op == QLatin1String("Ret Simb Dep") ? QStringLiteral("5907") : QStringLiteral("5906");
    } else if (ctx.Op == QLatin1String("Entrada")) {
        tela.vCFOP = vCFOP;
        const int uso = TpUtilizacao->currentIndex();
        // Index 1 or 2 gives a fixed description; index 0, or no selection, keeps the vNatOP of
        // the header.
        tela.vNatOP = uso == 1   ? QStringLiteral("COMPRA MAT CONSUMO")
                      : uso == 2 ? QStringLiteral("COMPRA IMOBILIZADO")
                                 : vNatOP;
        tela.setCaption(vCFOP + QStringLiteral(" - ") + tela.vNatOP);
    }
    if (ctx.Op == QLatin1String("Compra Csg") && !XMLOK && (!notaDev.isEmpty() || !pedDev.isEmpty()))
        IncluiNFDevSimb(tela);
    tela.vCF = codigo;
    // For orders without accepted XML items, the expenses are added to the total already in the
    // buffer. With freight 10, insurance 5 and other 2.50, TOTALOUTROS is 17.50 and a TOTALNF of
    // 100 becomes 117.50. Running this twice on the same buffer would add them twice.
    if (!XMLOK) {
        db::MemDataSet& ctr = core::DM->AuxCtr;
        const double frete = ValorDoCampo(TFrete), seguro = ValorDoCampo(TSeguro), acess = ValorDoCampo(TAcess);
        const double outros = frete + seguro + acess;
        ctr.edit();
        ctr[QStringLiteral("VLFRETE")] = frete;
        ctr[QStringLiteral("VLSEG")] = seguro;
        ctr[QStringLiteral("VLACESS")] = acess;
        ctr[QStringLiteral("TOTALOUTROS")] = outros;
        ctr[QStringLiteral("TOTALNF")] = ctr[QStringLiteral("TOTALNF")].asFloat() + outros;
        ctr.post();
    }
    // Comes last, when the party code and the buffer are already filled in.
    if (ctx.vTipoCF == QLatin1String("CL"))
        tela.SelecionaCli(QStringLiteral("VISUALIZAR"));
}

} // namespace nvx::invoicing
