/*
 * Fills an empty database with a small shop and plays the part of the user on the order screen.
 * CadastraLoja comes first, since the other helpers refer to its customer, books and payment forms
 * by code. A sale then goes through the shared operation context, the header buffer and the item
 * buffer of the global data module. FaturaSozinho registers an answer for the closing dialog, and
 * SATSemResposta lends the run an issuing service for as long as it lives.
 */
#include "sales/tests/lojateste.h"

#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped.h"

#include <QDateTime>

namespace nvx::sales::teste {

QString LivroDaLoja(int i)
{
    // Ten times the index, padded to six digits: 1 gives 000010 and 12 gives 000120. From 100000
    // on the code has seven digits and no longer fits the six of NBOOK in the item tables.
    return QStringLiteral("%1").arg(10 * i, 6, 10, QLatin1Char('0'));
}

void CadastraLoja(db::Connection& c, int livros)
{
    c.exec(QStringLiteral("insert into empresa (filial, nfe, estado, razsocial, endereco, num, bairro, cep, codmun,"
                          " cgc, inscr, email, parcmax) values ('001', ?, 'SP', 'LIVRARIA', 'RUA A', '1', 'CENTRO',"
                          " '01000000', 3550308, '11222333000181', '123', 'loja@livraria.com.br', 0)"),
           {true});
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values"
                          " ('000001', 'C', 'CONSUMIDOR', 'SP', 'F'), ('ED0001', 'F', 'EDITORA UM', 'SP', 'J'),"
                          " ('002', 'X', 'FILIAL CENTRO', 'SP', 'J'), ('C00001', 'C', 'ANA', 'SP', 'F')"));
    c.exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, tipopg, tpag, dc, ativo, parc) values"
                          " ('R$', 'Dinheiro', ?, 'R$', '01', 'C', ?, 'N'), ('BL', 'Boleto', ?, 'OU', '15', 'D', ?, 'S')"),
           {false, true, true, true});
    c.exec(QStringLiteral("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)"));
    c.exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, cstipis, cstipie,"
                          " cstpis, cstcofins, cstpise, cstcofinse, icms, pis, cofins) values ('L', 'LIVRO', '49019900',"
                          " '00', '102', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)"));
    // Each book gets its stock row under the same code; with livros at zero neither table receives
    // a row.
    for (int i = 1; i <= livros; ++i) {
        c.exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod) values"
                              " (?, 'LIVRO', 10, 10, 5, 'ED0001', 'L')"),
               {LivroDaLoja(i)});
        c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep)"
                              " values (?, '001', 10, 0, 0, 0, 0, 0, 0, 0)"),
               {LivroDaLoja(i)});
    }
}

void ClienteComDocumento(db::Connection& c)
{
    // An update, not an insert: it has no effect unless CadastraLoja has already created C00001.
    c.exec(QStringLiteral("update cliforn set cgc='52998224725', inscr='123456', razsocial='ANA SOUZA', cep='01001000',"
                          " endereco='RUA B', num='2', bairro='SE', cidade='SAO PAULO', codmun=3550308 where codigo='C00001'"));
}

void FaturaSozinho(const std::vector<std::tuple<QString, double, int>>& pagamentos)
{
    // The payments are captured by value because the answer runs later, when the caller's vector
    // may be gone.
    core::registraEscolha(QStringLiteral("TFrmFat"), [pagamentos](const core::PresetTela&, QWidget*) {
        EsvaziaPagamentos();
        db::DataSet& pg = core::DM->AxPgto;
        for (const auto& [tipo, valor, dias] : pagamentos) {
            pg.append();
            pg[QStringLiteral("TIPO")] = tipo;
            // The due date is counted from the day the dialog is answered, at midnight: 0 is today
            // and 30 is thirty days later.
            pg[QStringLiteral("DATA")] = QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0));
            pg[QStringLiteral("VALOR")] = valor;
            pg.post();
        }
        return QVariantMap{{QStringLiteral("ModalResult"), 1}, {QStringLiteral("EdtVendedor"), QStringLiteral("ANA")}};
    });
}

void ItemNaTela(TFrmPed& f, const QString& nbook, int qtde, double preco)
{
    db::DataSet& i = core::DM->AuxPed;
    i.append();
    i[QStringLiteral("NBOOK")] = nbook;
    i[QStringLiteral("TITULO")] = QStringLiteral("LIVRO");
    i[QStringLiteral("ISBN")] = QStringLiteral("9788535902778");
    i[QStringLiteral("QTDE")] = qtde;
    i[QStringLiteral("PRLISTA")] = preco;
    i[QStringLiteral("PRUNIT")] = preco;
    // The line total is kept consistent with the unit price, so 3 copies at 10 give 30. List and
    // unit price are equal, which is why the discount is zero.
    i[QStringLiteral("VALOR")] = preco * qtde;
    i[QStringLiteral("DESCONTO")] = 0.0;
    i[QStringLiteral("PRCUSTO")] = 5.0;
    i[QStringLiteral("TPPROD")] = QStringLiteral("L");
    i[QStringLiteral("NCM")] = QStringLiteral("49019900");
    i[QStringLiteral("ST")] = QStringLiteral("I");
    i.post();
    // The screen is told only after the row is posted, so it finds a complete item.
    f.ItemIncluido();
}

void ContextoDeVenda()
{
    core::ContextoOperacao& c = core::contexto();
    c.Op = QStringLiteral("Venda");
    c.vTipoCF = QStringLiteral("CL");
    c.vNPED = 0;
}

void VendaNaTela(TFrmPed& f, int itens, int qtde)
{
    f.vCF = QStringLiteral("C00001");
    // The customer is set both on the screen and in the header buffer, and the two must agree.
    GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f.vCF, QStringLiteral("T"));
    // Keep itens within the number of books registered, or the sale names codes the shop does not
    // have. With itens 2 and qtde 3 it holds 000010 and 000020, three of each, 60 in all.
    for (int i = 1; i <= itens; ++i)
        ItemNaTela(f, LivroDaLoja(i), qtde);
}

SATSemResposta::SATSemResposta() : servico_(std::make_unique<invoicing::TFrmNFE>())
{
    servico_->Tempos().EsperaSAT = 0;
    invoicing::FrmNFE = servico_.get();
    core::principal().vSerieSAT = QStringLiteral("1");
}

SATSemResposta::~SATSemResposta()
{
    // This body runs before servico_ is destroyed, so the global never points to a destroyed
    // service. The SAT series stays set in the shared principal object.
    invoicing::FrmNFE = nullptr;
}

} // namespace nvx::sales::teste
