#pragma once
// The local stand-in of the on-line suppliers' services for the tests: started on
// 127.0.0.1 over HTTPS with the test CA, its rules, answer files and service file
// written into the test's folder, and the requests it received read back.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/servidorlocal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::testing {

class FornecedoresStandIn : public SistemaTest {
protected:
    static inline const QString kSenhaFF = QStringLiteral("S3nh@-Forn");
    static inline const QString kUsuarioFF = QStringLiteral("compras@loja.com.br");

    void SetUp() override
    {
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(pasta_.path());
        ASSERT_TRUE(servidor_.inicia({QStringLiteral("fornecedores"), ServidorLocal::certificados(), pasta_.path()}))
            << servidor_.erros().toStdString();
        base_ = QStringLiteral("https://127.0.0.1:") + QString::number(servidor_.porta());
        installSettings().set(QStringLiteral("Fornecedores/CNPJEstoqueInovacao"), QStringLiteral("11222333000144"));
    }
    void TearDown() override
    {
        servidor_.para();
        installSettings().clear();
        SistemaTest::TearDown();
    }
    // An FFEXT row on the stand-in (or on `servidor`), the password and token sealed.
    void fornecedor(const QString& codigo, const QString& nome, const QVariant& dtToken = QVariant(),
                    const QString& token = QString(), const QString& servidor = QString(), int prioridade = 1)
    {
        exec(QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE, SERVIDOR, USUARIO, SENHA, COD_CLIENTE, TOKEN, "
                            "DT_TOKEN) VALUES (?, ?, ?, ?, ?, ?, ?, '4455', ?, ?)"),
             {codigo, nome, true, prioridade, servidor.isEmpty() ? base_ : servidor, kUsuarioFF, Segredo::protege(kSenhaFF),
              token.isEmpty() ? QString() : Segredo::protege(token), dtToken});
        core::DM->FFExt.close();
        core::DM->FFExt.open();
    }
    void regras(const QString& texto)
    {
        ASSERT_TRUE(gravaArquivo(pasta_.filePath(QStringLiteral("regras.txt")), texto.toUtf8()));
    }
    void resposta(const char* nome, const QByteArray& corpo)
    {
        ASSERT_TRUE(gravaArquivo(pasta_.filePath(QLatin1String(nome)), corpo));
    }
    // The services' own answers (see the stand-in's "servico.json").
    void servico(const QByteArray& json) { resposta("servico.json", json); }
    // The requests the stand-in received, in order: first line, headers, body.
    QList<QByteArray> pedidos()
    {
        QList<QByteArray> l;
        for (int n = 1; QFile::exists(pasta_.filePath(QStringLiteral("pedido-%1.txt").arg(n))); ++n)
            l << leArquivo(pasta_.filePath(QStringLiteral("pedido-%1.txt").arg(n)));
        return l;
    }
    static QByteArray corpoDe(const QByteArray& pedido) { return pedido.mid(pedido.indexOf("\n\n") + 2); }
    static QByteArray cabecalho(const QByteArray& pedido, const QByteArray& nome)
    {
        for (const QByteArray& l : pedido.left(pedido.indexOf("\n\n")).split('\n'))
            if (l.toLower().startsWith(QByteArray(nome.toLower() + ": ")))
                return l.mid(nome.size() + 2).trimmed();
        return QByteArray();
    }
    int logs(const char* evento)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM LOG_FFEXT WHERE ISBN = ?"), {QLatin1String(evento)});
    }

    QTemporaryDir pasta_;
    ServidorLocal servidor_;
    QString base_;
};

} // namespace nvx::testing
