#pragma once
#include "exchange/webshop/clientesite.h"
#include "platform/base/currency.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The web shop's order file SNV<n>.TXT read into typed records: the header, the
// catalog section ("F" suppliers, "I" products), the order blocks (CLI, optional ALU,
// PED and its ITP lines) and the status section closed by FIM. The file is checked
// whole before anything is written: a malformed file is refused with its line number.
namespace nvx::exchange::webshop {

// The "CLI" line: the customer as the web-shop customer rule takes it.
struct ClienteArquivo : ClienteSite {
    int linha = 0;
};

struct AlunoArquivo {
    int linha = 0;
    int nreg = 0;
    QString nome, serie, escola;
};

struct ItemArquivo {
    int linha = 0;
    QString codigo; // the product code (key "CODNV") or the ISBN-13
    Currency preco;
    int qtde = 0;
};

struct PedidoArquivo {
    int linha = 0;
    int nsite = 0;
    QDate data;
    QString hora;
    bool continuacao = false; // goods value not above 0: the payment of the order before
    Currency valor, outros, credito;
    QString fpg, ndocto, complemento, validade, autoriza, transp, escola;
    int parc = 0;
    QDate primeiroVencimento; // invalid when blank
};

struct BlocoPedido {
    ClienteArquivo cliente;
    bool temAluno = false;
    AlunoArquivo aluno;
    PedidoArquivo pedido;
    std::vector<ItemArquivo> itens;
};

struct FornecedorArquivo {
    int linha = 0;
    QString codigo, shortn, nome;
};

struct StatusArquivo {
    int linha = 0;
    int status = 0;
    int nsite = 0;
    Currency valor, outros; // status 8
    bool temPagamento = false; // the line reaches position 28 (status 11)
    QString fpg, ndocto, complemento, validade, autoriza;
    int parc = 0;
};

struct ArquivoPedidos {
    int quantidade = 0; // the header's order count
    QDate data;         // the file date
    bool porCodigo = true; // product key "CODNV"; false: items by ISBN-13
    std::vector<FornecedorArquivo> fornecedores;
    QStringList produtos;       // the "I" lines as they stand
    std::vector<int> linhasProdutos;
    std::vector<BlocoPedido> blocos;
    std::vector<StatusArquivo> status;
    int linhas = 0; // lines after the header
};

// Why a file was refused: the kind decides the message the import shows.
enum class FalhaArquivo {
    Nenhuma,
    Curto,      // fewer than three lines per order
    Quantidade, // more or fewer blocks than the header says
    Corrompido  // any other fault, with its line
};

struct LeituraPedidos {
    FalhaArquivo falha = FalhaArquivo::Nenhuma;
    int linha = 0;    // 1-based line of the fault (the header is line 1)
    QString motivo;   // what is wrong with it
};

// Reads the file's bytes (Windows-1252, lines ended by CR LF or LF) into `arquivo`.
LeituraPedidos LeArquivoPedidos(const QByteArray& bytes, ArquivoPedidos& arquivo);

// A school's customer code: as given when longer than 5 characters, else padded on
// the left with "0" to 6.
QString CodigoEscolaSite(const QString& codigo);

// A money field vvvvv,cc (the separator ignored); false when it is not one.
bool ValorSite(QStringView campo, Currency* valor);
// A date ddmmyy (20yy) or ddmmyyyy; invalid for anything else.
QDate DataSite(QStringView campo);

} // namespace nvx::exchange::webshop
