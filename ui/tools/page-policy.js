'use strict';
// The pages' content security policy, written once: the build puts it into each page's
// <meta http-equiv="Content-Security-Policy" content="@PAGE_POLICY@">. Script comes only from the
// page scheme, no frame, object or form goes anywhere, pictures are the scheme's or inline; each
// page connects only where it asks itself: both read their style sheets from the scheme, and the
// panel asks the release service (ui/main/version.js) for the newest release.
const PLACEHOLDER = '@PAGE_POLICY@';
const RELEASE_SERVICE = 'https://orva-launcher.example';
const CONNECT = {
    'index.html': "'self' " + RELEASE_SERVICE,
    'set.html': "'self'",
};

function pagePolicy(page) {
    if (!Object.prototype.hasOwnProperty.call(CONNECT, page)) throw new Error('ui/' + page + ': a page without a policy of tools/page-policy.js');
    return ["default-src 'none'", "script-src 'self'", "style-src 'self' 'unsafe-inline'", "img-src 'self' data:",
        'connect-src ' + CONNECT[page], "frame-src 'none'", "child-src 'none'", "object-src 'none'", "base-uri 'none'",
        "form-action 'none'"].join('; ');
}

// The page's text with its policy in place; fails on a page that lacks the place, or has two.
function withPagePolicy(html, page) {
    const parts = html.split(PLACEHOLDER);
    if (parts.length !== 2) throw new Error('ui/' + page + ': needs ' + PLACEHOLDER + ' once, in its policy\'s meta element');
    return parts.join(pagePolicy(page));
}

module.exports = { pagePolicy, withPagePolicy, RELEASE_SERVICE };
