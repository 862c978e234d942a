// libcups, loaded the first time a CUPS queue is used instead of at every
// start: with the libraries it brings (TLS, Kerberos, Avahi, D-Bus) it costs
// each start about 6 ms and 5 MB, more than a print run of thousands of
// labels to a file. Each libcups function that the CUPS sink calls is
// defined here with its own signature and forwards to the loaded library;
// a function the sink starts to use needs its few lines here (the link says
// which is missing).
#include <cups/cups.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace {

constexpr const char* kLibrary = "libcups.so.2";

void* library() {
    static void* const handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <class F> F* find(const char* name) {
    void* handle = library();
    return handle ? reinterpret_cast<F*>(::dlsym(handle, name)) : nullptr;
}

} // namespace

// The definitions take the place of libcups's own at link time.
#define TAGWELL_CUPS(name) static auto* const real = find<decltype(::name)>(#name)

extern "C" {

const char* cupsLastErrorString() {
    TAGWELL_CUPS(cupsLastErrorString);
    return real ? real() : "the CUPS library libcups.so.2 cannot be loaded";
}

ipp_status_t cupsLastError() {
    TAGWELL_CUPS(cupsLastError);
    return real ? real() : IPP_STATUS_ERROR_INTERNAL;
}

const char* cupsServer() {
    TAGWELL_CUPS(cupsServer);
    return real ? real() : "localhost";
}

int ippPort() {
    TAGWELL_CUPS(ippPort);
    return real ? real() : 631;
}

http_encryption_t cupsEncryption() {
    TAGWELL_CUPS(cupsEncryption);
    return real ? real() : HTTP_ENCRYPTION_IF_REQUESTED;
}

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family,
                     http_encryption_t encryption, int blocking, int msec, int* cancel) {
    TAGWELL_CUPS(httpConnect2);
    return real ? real(host, port, addrlist, family, encryption, blocking, msec, cancel) : nullptr;
}

void httpClose(http_t* http) {
    TAGWELL_CUPS(httpClose);
    if (real) real(http);
}

void cupsSetPasswordCB2(cups_password_cb2_t cb, void* user_data) {
    TAGWELL_CUPS(cupsSetPasswordCB2);
    if (real) real(cb, user_data);
}

void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data) {
    TAGWELL_CUPS(httpSetTimeout);
    if (real) real(http, timeout, cb, user_data);
}

http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen,
                                   const char* scheme, const char* username, const char* host,
                                   int port, const char* resourcef, ...) {
    TAGWELL_CUPS(httpAssembleURI);
    if (!real) return HTTP_URI_STATUS_BAD_ARGUMENTS;
    char resource[1024];
    va_list args;
    va_start(args, resourcef);
    int n = std::vsnprintf(resource, sizeof resource, resourcef, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof resource) return HTTP_URI_STATUS_OVERFLOW;
    return real(encoding, uri, urilen, scheme, username, host, port, resource);
}

ipp_t* ippNewRequest(ipp_op_t op) {
    TAGWELL_CUPS(ippNewRequest);
    return real ? real(op) : nullptr;
}

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                              const char* language, const char* value) {
    TAGWELL_CUPS(ippAddString);
    return real ? real(ipp, group, value_tag, name, language, value) : nullptr;
}

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
    TAGWELL_CUPS(ippFindAttribute);
    return real ? real(ipp, name, value_tag) : nullptr;
}

const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
    TAGWELL_CUPS(ippGetString);
    return real ? real(attr, element, language) : nullptr;
}

void ippDelete(ipp_t* ipp) {
    TAGWELL_CUPS(ippDelete);
    if (real) real(ipp);
}

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
    TAGWELL_CUPS(cupsDoRequest);
    return real ? real(http, request, resource) : nullptr;
}

const char* cupsGetDefault2(http_t* http) {
    TAGWELL_CUPS(cupsGetDefault2);
    return real ? real(http) : nullptr;
}

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options,
                  cups_option_t* options) {
    TAGWELL_CUPS(cupsCreateJob);
    return real ? real(http, name, title, num_options, options) : 0;
}

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document) {
    TAGWELL_CUPS(cupsStartDocument);
    return real ? real(http, name, job_id, docname, format, last_document) : HTTP_STATUS_ERROR;
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
    TAGWELL_CUPS(cupsWriteRequestData);
    return real ? real(http, buffer, length) : HTTP_STATUS_ERROR;
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
    TAGWELL_CUPS(cupsFinishDocument);
    return real ? real(http, name) : IPP_STATUS_ERROR_INTERNAL;
}

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge) {
    TAGWELL_CUPS(cupsCancelJob2);
    return real ? real(http, name, job_id, purge) : IPP_STATUS_ERROR_INTERNAL;
}

} // extern "C"
