// HTTPS: the client checks the server's certificate, so a server it cannot verify is refused.
#include "rtl/Utf8.h"
#include "web/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <thread>

namespace {

struct TFreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct TFreeCert {
    void operator()(X509* c) const { X509_free(c); }
};

// A certificate for 127.0.0.1 signed by its own key: valid in form, trusted by nobody.
std::pair<std::unique_ptr<EVP_PKEY, TFreeKey>, std::unique_ptr<X509, TFreeCert>> SelfSignedCertificate() {
    std::unique_ptr<EVP_PKEY, TFreeKey> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, TFreeCert> cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key.get());
    X509_sign(cert.get(), key.get(), EVP_sha256());
    return {std::move(key), std::move(cert)};
}

TEST(Https, RefusesAServerWhoseCertificateItCannotVerify) {
    auto [key, cert] = SelfSignedCertificate();
    ASSERT_TRUE(key && cert);
    httplib::SSLServer server(cert.get(), key.get());
    ASSERT_TRUE(server.is_valid());
    bool answered = false;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        answered = true;
        res.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    web::THttpClient client;
    try {
        client.Get(u"https://127.0.0.1:" + rtl::Utf8Decode(std::to_string(port)) + u"/x");
        ADD_FAILURE() << "an unverified server was accepted";
    } catch (const web::EHTTPConnectionException& e) {
        EXPECT_NE(e.Message().find(u"certificate"), rtl::String::npos) << e.what();
    }
    server.stop();
    thread.join();
    EXPECT_FALSE(answered);
}

} // namespace
